// The application object that a game derives from; the platform layer (desktop loop, JNI
// bridge) calls it at launch and when the application leaves and re-enters the foreground. It
// names the application where the engine has to (AppIdentity) when it is made.
#pragma once

#include "engine/base/AppIdentity.h"

namespace engine {

struct SurfaceAttributes
{
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisamplingCount = 0;
};

class Application
{
public:
    // Keeps the engine's own names.
    Application();
    // Installs the application's names (AppIdentity::install).
    explicit Application(AppIdentity identity);
    virtual ~Application();
    static Application* getInstance();

    virtual SurfaceAttributes getSurfaceAttributes() const { return {}; }
    [[nodiscard]] virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The view's frame took a new size (a window resized, a host's surface changed) after the
    // launch: width x height pixels, already on the view.
    virtual void applicationScreenSizeChanged(int width, int height)
    {
        static_cast<void>(width);
        static_cast<void>(height);
    }
    // False while something the application keeps across runs could not be saved (its last
    // save failed); the host runner then reports a failed save on leaving the foreground.
    virtual bool isStateSaved() const { return true; }
};

} // namespace engine
