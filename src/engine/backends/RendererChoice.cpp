#include "engine/backends/RendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace engine {

namespace {

using XDirectRendering = GraphicsFacts::XDirectRendering;

// Mesa's reading of a yes/no variable: these say yes, whatever their case.
bool saysYes(const std::string& value)
{
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "1" || lower == "true" || lower == "yes" || lower == "y" || lower == "t";
}

// Gallium's rasterisers on the CPU.
bool isSoftwareGallium(const std::string& driver)
{
    constexpr std::array<std::string_view, 3> kSoftware = {"llvmpipe", "softpipe", "swr"};
    return std::find(kSoftware.begin(), kSoftware.end(), driver) != kSoftware.end();
}

// Kernel drivers with a render node but no GPU behind it.
bool isGpuDriver(const std::string& driver)
{
    return driver != "vgem" && driver != "vkms";
}

// A node Mesa could draw on the GPU with. A node whose driver the system hides counts: GL is
// what the window had before this choice existed.
bool isUsableGpu(const GraphicsFacts::RenderNode& node)
{
    return node.openable && isGpuDriver(node.driver);
}

std::string describe(const GraphicsFacts::RenderNode& node)
{
    return node.driver.empty() ? node.name : node.name + " (" + node.driver + ")";
}

// What was found instead of a GPU, for the reason.
std::string whyNoGpu(const GraphicsFacts& facts)
{
    if (facts.renderNodes.empty()) {
        return "none in /dev/dri";
    }
    std::string found;
    for (const GraphicsFacts::RenderNode& node : facts.renderNodes) {
        if (!found.empty()) {
            found += ", ";
        }
        found += describe(node);
        found += isGpuDriver(node.driver) ? " cannot be opened" : " is no GPU";
    }
    return found;
}

constexpr const char* kNoDirectRendering =
    "the X server offers no direct rendering (no DRI3, DRI2 or NV-GLX: Xvfb, or a remote display)";

} // namespace

namespace {

RendererChoice chooseFromFacts(RendererRequest request, const GraphicsFacts& facts)
{
    switch (request) {
    case RendererRequest::Gl:
        return {WindowRenderer::Gl, "asked for"};
    case RendererRequest::Software:
        return {WindowRenderer::Software, "asked for"};
    case RendererRequest::Auto:
        break;
    }
    if (saysYes(facts.alwaysSoftware)) {
        return {WindowRenderer::Software,
                "LIBGL_ALWAYS_SOFTWARE=" + facts.alwaysSoftware + " sends GL to software"};
    }
    if (isSoftwareGallium(facts.galliumDriver)) {
        return {WindowRenderer::Software,
                "GALLIUM_DRIVER=" + facts.galliumDriver + " is a software rasteriser"};
    }
    const bool noDirectRendering = facts.xDirectRendering == XDirectRendering::NotOffered;
    const auto gpu = std::find_if(facts.renderNodes.begin(), facts.renderNodes.end(), isUsableGpu);
    if (gpu == facts.renderNodes.end() && !facts.nvidiaDevice) {
        std::string reason = "no GPU render node (" + whyNoGpu(facts) + ")";
        if (noDirectRendering) {
            reason += "; ";
            reason += kNoDirectRendering;
        }
        return {WindowRenderer::Software, reason};
    }
    // Mesa draws a window of such a server with llvmpipe, whatever the GPU.
    if (noDirectRendering) {
        return {WindowRenderer::Software, kNoDirectRendering};
    }
    return {WindowRenderer::Gl,
            gpu != facts.renderNodes.end() ? "GPU render node " + describe(*gpu) : "NVIDIA device"};
}

} // namespace

RendererChoice chooseWindowRenderer(RendererRequest request, const GraphicsFacts& facts, long windowPixels)
{
    RendererChoice choice = chooseFromFacts(request, facts);
    if (request == RendererRequest::Auto && choice.renderer == WindowRenderer::Software &&
        windowPixels > kMostSoftwarePixels) {
        choice.renderer = WindowRenderer::Gl;
        choice.reason += "; but the window's " + std::to_string(windowPixels) +
                         " pixels draw faster on the software GL's threads";
    }
    return choice;
}

bool parseRendererRequest(const std::string& text, RendererRequest& out)
{
    if (text == "auto") {
        out = RendererRequest::Auto;
    } else if (text == "gl") {
        out = RendererRequest::Gl;
    } else if (text == "software") {
        out = RendererRequest::Software;
    } else {
        return false;
    }
    return true;
}

const char* nameOf(WindowRenderer renderer)
{
    return renderer == WindowRenderer::Software ? "software" : "gl";
}

} // namespace engine
