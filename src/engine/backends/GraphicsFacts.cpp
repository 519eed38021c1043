#include "engine/backends/GraphicsFacts.h"

#include "engine/backends/SharedLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kRenderNodeFolder = "/dev/dri";
constexpr const char* kDrmClassFolder = "/sys/class/drm";
constexpr const char* kNvidiaControl = "/dev/nvidiactl";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Opened for reading and writing as Mesa opens it, and closed at once.
bool opens(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    return true;
}

// The kernel driver of a DRM node, from the name its sysfs link points at.
std::string driverOf(const std::string& node)
{
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(
        std::filesystem::path(kDrmClassFolder) / node / "device" / "driver", error);
    return error ? std::string() : link.filename().string();
}

std::vector<GraphicsFacts::RenderNode> findRenderNodes()
{
    std::vector<GraphicsFacts::RenderNode> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kRenderNodeFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) != 0) {
            continue;
        }
        nodes.push_back({name, driverOf(name), opens(entry.path().string())});
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const GraphicsFacts::RenderNode& a, const GraphicsFacts::RenderNode& b) {
                  return a.name < b.name;
              });
    return nodes;
}

// SDL tries its X11 driver first: the window goes to DISPLAY unless SDL_VIDEODRIVER names
// another driver first.
bool windowGoesToX()
{
    const std::string display = environment("DISPLAY");
    const std::string driver = environment("SDL_VIDEODRIVER");
    return !display.empty() && (driver.empty() || driver.rfind("x11", 0) == 0);
}

// Xlib's calls, declared here so that its header's macros stay out.
struct XDisplay;
using XInitThreadsFn = int (*)();
using XOpenDisplayFn = XDisplay* (*)(const char*);
using XListExtensionsFn = char** (*)(XDisplay*, int*);
using XFreeExtensionListFn = int (*)(char**);
using XCloseDisplayFn = int (*)(XDisplay*);

// One round trip for the whole list of the server's extensions.
GraphicsFacts::XDirectRendering askX()
{
    using XDirectRendering = GraphicsFacts::XDirectRendering;
    std::string why;
    // Already in the process: SDL links it.
    const SharedLibrary x11("libX11.so.6", why);
    XInitThreadsFn initThreads = nullptr;
    XOpenDisplayFn openDisplay = nullptr;
    XListExtensionsFn listExtensions = nullptr;
    XFreeExtensionListFn freeExtensionList = nullptr;
    XCloseDisplayFn closeDisplay = nullptr;
    if (!x11.bind(initThreads, "XInitThreads", why) || !x11.bind(openDisplay, "XOpenDisplay", why) ||
        !x11.bind(listExtensions, "XListExtensions", why) ||
        !x11.bind(freeExtensionList, "XFreeExtensionList", why) ||
        !x11.bind(closeDisplay, "XCloseDisplay", why)) {
        return XDirectRendering::NotAsked;
    }
    // Before any other Xlib call, as SDL itself makes it (a no-op where libX11 did it on load).
    initThreads();
    XDisplay* display = openDisplay(nullptr);
    if (display == nullptr) {
        return XDirectRendering::NotAsked;
    }
    int count = 0;
    char** names = listExtensions(display, &count);
    bool direct = false;
    for (int i = 0; i < count && names != nullptr; ++i) {
        const std::string_view name = names[i];
        direct = direct || name == "DRI3" || name == "DRI2" || name == "NV-GLX";
    }
    if (names != nullptr) {
        freeExtensionList(names);
    }
    closeDisplay(display);
    return direct ? XDirectRendering::Offered : XDirectRendering::NotOffered;
}

} // namespace

GraphicsFacts GraphicsFacts::gather()
{
    GraphicsFacts facts;
    facts.alwaysSoftware = environment("LIBGL_ALWAYS_SOFTWARE");
    facts.galliumDriver = environment("GALLIUM_DRIVER");
    facts.renderNodes = findRenderNodes();
    facts.nvidiaDevice = opens(kNvidiaControl);
    if (windowGoesToX()) {
        facts.xDirectRendering = askX();
    }
    return facts;
}

} // namespace engine
