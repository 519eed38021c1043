// What the running application is called where the engine has to name it: the folder of its
// data, the title of its window, the name of the view a host-driven run makes and the user agent
// of its web requests. The application object gives them when it is made (engine::Application);
// until one does, and in a program without one, the engine's own plain names hold.
#pragma once

#include <string>

namespace engine {

struct AppIdentity
{
    // Under the user's data directory: $XDG_DATA_HOME/<dataFolder>/, else
    // ~/.local/share/<dataFolder>/, else ./<dataFolder>-data/ without a home.
    std::string dataFolder = "engine";
    std::string windowTitle = "Engine";
    std::string viewName = "Engine";
    // Sent with every web request; none is sent while it is empty.
    std::string userAgent;

    // The names in use. Main thread (the HTTP client hands the user agent to its worker).
    static const AppIdentity& current();
    // Process-wide (ProcessValue): a test program's reset brings back the engine's own.
    static void install(AppIdentity identity);
};

} // namespace engine
