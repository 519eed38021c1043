// Which of SDL's renderers draws the window, decided before any GL exists.
//
// Where the only GL is a software rasteriser (Mesa's llvmpipe), SDL's own software renderer
// draws the same frames for a fraction of the memory and of the start: llvmpipe brings LLVM
// (55 MiB resident), a copy of every texture and a shader compiled at the first textured frame,
// about 45 ms of the start. Where there is a GPU, the GLES 2 renderer stays. The choice is made
// from GraphicsFacts, which ask no GL.
#pragma once

#include "engine/backends/GraphicsFacts.h"

#include <string>

namespace engine {

enum class WindowRenderer
{
    Gl, // SDL's GLES 2 renderer (its desktop GL one where GLES 2 is refused)
    Software, // SDL's software renderer on the window's own surface
};

enum class RendererRequest
{
    Auto, // decided from the system
    Gl,
    Software,
};

struct RendererChoice
{
    WindowRenderer renderer = WindowRenderer::Gl;
    // Why, for the one log line: "no GPU render node (none in /dev/dri)".
    std::string reason;
};

// `request` unless it is Auto. Then software where the environment sends Mesa to software, where
// no GPU render node (nor NVIDIA's device) can be opened, or where the window's X server offers
// no direct rendering (Mesa would draw it with llvmpipe whatever the GPU); GL otherwise. A window
// of more than kMostSoftwarePixels (`windowPixels`, 0 when not known) stays on GL even then: SDL's
// software renderer draws on one thread, and a frame drawn whole (a drop, a wave) at tablet size
// takes it two refreshes, where llvmpipe shares it among its threads.
RendererChoice chooseWindowRenderer(RendererRequest request, const GraphicsFacts& facts,
                                    long windowPixels = 0);
// Measured on two cores: a full redraw at 768 x 1152 (0.9 M pixels) takes SDL's software renderer
// 6.9 ms, at 1536 x 2304 26 ms (llvmpipe on two threads: 3.0 and 8.9 ms).
constexpr long kMostSoftwarePixels = 1'200'000;

// "auto", "gl", "software" (as the launcher's --renderer= takes them); false for anything else.
[[nodiscard]] bool parseRendererRequest(const std::string& text, RendererRequest& out);
const char* nameOf(WindowRenderer renderer);

} // namespace engine
