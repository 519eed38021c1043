/*
 * Each constructor registers the new object as the current application, which getInstance() hands
 * out until that object is destroyed.
 */
#include "engine/run/Application.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessValue.h"

#include <utility>

namespace engine {

namespace {

// Not owned: the platform layer owns the application object.
ProcessValue<Application*> gApplication{nullptr};

} // namespace

Application::Application()
{
    if (gApplication) {
        log::warn("application", "a second application object replaces the first");
    }
    gApplication = this;
}

Application::Application(AppIdentity identity) : Application()
{
    AppIdentity::install(std::move(identity));
}

Application::~Application()
{
    // An object that was already replaced leaves the newer one registered when it is destroyed.
    if (gApplication == this) {
        gApplication = nullptr;
    }
}

Application* Application::getInstance()
{
    return gApplication;
}

} // namespace engine
