// A drawing director for tests: a View of the given pixel size with the design resolution
// fitted by show-all, a headless render backend and the frame renderer installed as the
// director's draw hook. Tests build a scene, step frames and sample pixels.
//
//   engine::test::HeadlessRender render(384, 576);            // design 1536 x 2304 by default
//   engine::Director::getInstance()->runWithScene(scene);
//   render.step();
//   EXPECT_EQ(render.pixelAtDesign({768, 1152}).r, 255);
//
// GL on SDL's offscreen driver when it can be had, else the software renderer (never a failure
// for lack of a GPU). One per test process; the destructor removes the draw hook and the view.
#pragma once

#include "engine/backends/HeadlessBackend.h"
#include "engine/base/Geometry.h"
#include "engine/gfx/Image.h"

#include <memory>

namespace engine {
class Renderer;
class View;
} // namespace engine

namespace engine::test {

class HeadlessRender
{
public:
    HeadlessRender(int pixelWidth = 384, int pixelHeight = 576,
                   const Size& designSize = Size(1536.0f, 2304.0f),
                   HeadlessBackend::Mode mode = HeadlessBackend::Mode::PreferGl);
    ~HeadlessRender();
    HeadlessRender(const HeadlessRender&) = delete;
    HeadlessRender& operator=(const HeadlessRender&) = delete;

    // False when not even the software renderer could be made (then nothing else works).
    bool ok() const { return _renderer != nullptr; }
    Renderer& renderer() { return *_renderer; }
    RenderBackend& backend() { return *_backend; }
    View* view() const { return _view; }
    bool isSoftware() const { return _backend && _backend->isSoftware(); }

    // Director::step(dt), then reads the frame back for the pixel queries below.
    void step(float dt = 1.0f / 60.0f);
    // The frame read after the last step().
    const Image& frame() const { return _frame; }
    // A pixel of the frame, in target pixels (y down from the top-left).
    Color4B pixelAt(int x, int y) const;
    // The pixel under a design point (y up), through the view's letterbox.
    Color4B pixelAtDesign(const Vec2& designPoint) const;
    // Where a design point lands in target pixels.
    Vec2 designToPixel(const Vec2& designPoint) const;

private:
    std::unique_ptr<RenderBackend> _backend;
    std::unique_ptr<Renderer> _renderer;
    View* _view = nullptr;
    Image _frame;
};

// Keeps every shared library loaded now resident until the process ends. Mesa unloads its GL
// driver when the last GL context goes, and the driver's own long-lived allocations then look
// lost to the leak checker of a sanitizer build (and cannot even be named). With the driver kept,
// they stay reachable, so the leak check sees only our own memory. HeadlessRender calls it once
// its backend exists; a test that runs the loop itself calls it while a frame is up.
void keepLoadedLibrariesResident();

} // namespace engine::test
