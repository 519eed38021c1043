// What the system shows about its GPU without touching GL, for the choice of the window's
// renderer (RendererChoice): loading GL only to ask it which renderer it is would already load
// all of Mesa's software rasteriser (LLVM, about 45 MiB) where there is no GPU.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct GraphicsFacts
{
    // One /dev/dri/renderD* node: how Mesa reaches a GPU.
    struct RenderNode
    {
        std::string name; // "renderD128"
        // The kernel driver behind it ("i915", "amdgpu", "vgem"); empty when the system hides it.
        std::string driver;
        // This process may open it for reading and writing, as Mesa must.
        bool openable = false;
    };
    enum class XDirectRendering
    {
        NotAsked, // no X server to ask (Wayland, no display named, or it did not answer)
        Offered, // DRI3, DRI2 or NVIDIA's GLX
        NotOffered, // none of them: Xvfb, or a display across the network
    };

    // The values of LIBGL_ALWAYS_SOFTWARE and GALLIUM_DRIVER; empty when unset.
    std::string alwaysSoftware;
    std::string galliumDriver;
    std::vector<RenderNode> renderNodes;
    // NVIDIA's own driver (/dev/nvidiactl opens), which may run without any render node.
    bool nvidiaDevice = false;
    XDirectRendering xDirectRendering = XDirectRendering::NotAsked;

    // Reads the environment, /dev/dri and /sys/class/drm, and asks the X server that SDL would
    // open the window on (DISPLAY, unless SDL_VIDEODRIVER names another driver first) for its
    // extensions through the libX11 that SDL links. A millisecond or two; loads no GL.
    static GraphicsFacts gather();
};

} // namespace engine
