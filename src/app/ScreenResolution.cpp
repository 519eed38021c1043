/*
 * Fits the design area to the view and decides which of the atlas's two pages is drawn. The launch
 * goes through the whole setup, while a later change of frame size repeats just the choice of
 * page, and both use the same size test.
 */
#include "app/ScreenResolution.h"

#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "main";

// The log's %f takes a double; this makes the widening from float explicit.
double wide(float value)
{
    return static_cast<double>(value);
}

} // namespace

const engine::Size ScreenResolution::designResolutionSize(kDesignWidth, kDesignHeight);

void ScreenResolution::setupScreenResolution()
{
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    if (view == nullptr) {
        engine::log::error(kTag, "no rendering view; the design resolution is not set");
        return;
    }
    view->setDesignResolutionSize(designResolutionSize.width, designResolutionSize.height,
                                  engine::ResolutionPolicy::ShowAll);
    const engine::Size frame = view->getFrameSize();
    const engine::Size visible = director->getVisibleSize();
    engine::log::debug(kTag, "hhh ----- Screen Resolution: Design resolution - w = %f, h = %f",
                       wide(designResolutionSize.width), wide(designResolutionSize.height));
    engine::log::debug(kTag, "hhh ----- Screen Resolution: Screen size - w = %f, h = %f", wide(frame.width),
                       wide(frame.height));
    engine::log::debug(kTag, "hhh ----- Screen Resolution: View size - w = %f, h = %f", wide(visible.width),
                       wide(visible.height));
    engine::log::debug(kTag, "hhh ----- Screen Resolution: ScaleX = %f, ScaleY = %f", wide(view->getScaleX()),
                       wide(view->getScaleY()));
    pickAtlasPage();
}

bool ScreenResolution::drawsHalfSizeAtlas(const engine::Size& frameSize)
{
    // The smaller ratio is the scale that the show-all policy gives. A 720 x 1280 frame has ratios
    // of about 0.47 and 0.56, so 0.47 counts and the half-size page is used; 1080 x 1920 gives
    // about 0.70 and the full page.
    const float scale = std::min(frameSize.width / kDesignWidth, frameSize.height / kDesignHeight);
    // A frame with no width or height yet gives a scale of 0 and falls to the full page. Exactly
    // 0.5 still counts as half.
    return scale > 0.0f && scale <= 0.5f;
}

void ScreenResolution::pickAtlasPage()
{
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    if (view == nullptr) {
        return;
    }
    const bool half = drawsHalfSizeAtlas(view->getFrameSize());
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Acts just when the choice differs from the page in use, so resizing a window within one side
    // of the limit does not switch textures.
    if (half != frames->usesHalfSizeTextures()) {
        engine::log::debug("atlas", "drawn from its %s page for a frame of %.0fx%.0f",
                           half ? "half-size" : "full-size", wide(view->getFrameSize().width),
                           wide(view->getFrameSize().height));
        frames->setHalfSizeTextures(half);
    }
}
