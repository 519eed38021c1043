/*
 * Joins a backend, a renderer and a view to the director, then turns each step into an image that
 * tests sample. When no backend can be made the constructor returns early, leaving the renderer
 * and view null, which the destructor and step() allow for. Queries by design point pass through
 * designToPixel() and then pixelAt(), reading the last frame kept.
 */
#include "support/HeadlessRender.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h> // Required for: dlopen(RTLD_NOLOAD | RTLD_NODELETE), pinning loaded libraries
#include <link.h> // Required for: dl_iterate_phdr(), the list of loaded libraries

namespace engine::test {

void keepLoadedLibrariesResident()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            // The main program is listed with an empty name and needs no pin. Names are only
            // collected here and opened after the walk, so the loader is not re-entered from its
            // own callback.
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) {
        // Never closed on purpose: the handle is the pin.
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

HeadlessRender::HeadlessRender(int pixelWidth, int pixelHeight, const Size& designSize,
                               HeadlessBackend::Mode mode)
{
    // Tests never fill the user's shader cache under ~/.cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    _backend = HeadlessBackend::create(pixelWidth, pixelHeight, mode);
    if (!_backend) {
        log::error("test", "no headless renderer at all");
        return;
    }
    keepLoadedLibrariesResident();
    _renderer = std::make_unique<Renderer>(*_backend);
    _renderer->install();
    _view = View::create("test", Size(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)));
    _view->setDesignResolutionSize(designSize.width, designSize.height, ResolutionPolicy::ShowAll);
    // This reference keeps _view valid until the destructor, even if the director is given another
    // view meanwhile.
    _view->retain();
    Director::getInstance()->setOpenGLView(_view);
}

HeadlessRender::~HeadlessRender()
{
    // The renderer goes while the backend it was built on still exists.
    _renderer.reset();
    if (_view) {
        if (Director::getInstance()->getOpenGLView() == _view) {
            Director::getInstance()->setOpenGLView(nullptr);
        }
        _view->release();
    }
}

void HeadlessRender::step(float dt)
{
    Director::getInstance()->step(dt);
    if (_renderer && !_renderer->readFrame(_frame)) {
        log::error("test", "the headless frame could not be read back; the last one stands");
    }
}

Color4B HeadlessRender::pixelAt(int x, int y) const
{
    return _frame.getPixel(x, y);
}

Vec2 HeadlessRender::designToPixel(const Vec2& designPoint) const
{
    // Flips y within the letterboxed viewport: at the default sizes the scale is 0.25, so design
    // (768, 1152) gives x = 192 and y = 576 - 288 = 288.
    const Rect viewport = _view->getViewportRect();
    return Vec2(viewport.origin.x + designPoint.x * _view->getScaleX(),
                viewport.origin.y + viewport.size.height - designPoint.y * _view->getScaleY());
}

Color4B HeadlessRender::pixelAtDesign(const Vec2& designPoint) const
{
    const Vec2 pixel = designToPixel(designPoint);
    // Rounding down keeps -0.5 at pixel -1, where a bare cast would fold it into pixel 0.
    return pixelAt(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
}

} // namespace engine::test
