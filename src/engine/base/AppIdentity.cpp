/*
 * Holds one process-wide identity in a function-local static, built with the defaults on first
 * use, so current() works before any install().
 */
#include "engine/base/AppIdentity.h"

#include "engine/base/ProcessValue.h"

#include <utility>

namespace engine {

namespace {

ProcessValue<AppIdentity>& installed()
{
    static ProcessValue<AppIdentity> identity{AppIdentity{}};
    return identity;
}

} // namespace

const AppIdentity& AppIdentity::current()
{
    return installed().get();
}

void AppIdentity::install(AppIdentity identity)
{
    installed() = std::move(identity);
}

} // namespace engine
