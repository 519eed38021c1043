/*
 * Fits a design area into a frame with one uniform scale and maps frame points back to design
 * points. Both size setters end in updateScale, and the viewport and the point conversion are
 * worked out from the stored sizes and scale at each call.
 */
#include "engine/scene/View.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

View* View::create(const std::string& name, const Size& frameSize)
{
    return createAutoreleased(new View(name, frameSize));
}

// The design size starts equal to the frame size, so a valid frame has scale 1 until a design
// resolution is set.
View::View(std::string name, const Size& frameSize)
    : _name(std::move(name)), _frameSize(frameSize), _designSize(frameSize)
{
    updateScale();
}

void View::setFrameSize(const Size& frameSize)
{
    if (!(frameSize.width > 0.0f && frameSize.height > 0.0f)) {
        log::warn("view", "frame size %.0f x %.0f ignored", static_cast<double>(frameSize.width),
                  static_cast<double>(frameSize.height));
        return;
    }
    _frameSize = frameSize;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy)
{
    if (!(width > 0.0f && height > 0.0f)) {
        log::warn("view", "design resolution %.0f x %.0f ignored", static_cast<double>(width),
                  static_cast<double>(height));
        return;
    }
    _designSize = Size(width, height);
    updateScale();
}

void View::updateScale()
{
    // The constructor does not check its size, so a bad one ends here; scale 1 keeps frameToDesign
    // from dividing by zero.
    if (!(_designSize.width > 0.0f && _designSize.height > 0.0f && _frameSize.width > 0.0f &&
          _frameSize.height > 0.0f)) {
        _scaleX = _scaleY = 1.0f;
        return;
    }
    // Show all: the whole design area fits, bars fill the other axis.
    const float scale =
        std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    _scaleX = _scaleY = scale;
}

Rect View::getViewportRect() const
{
    const float width = _designSize.width * _scaleX;
    const float height = _designSize.height * _scaleY;
    return {(_frameSize.width - width) * 0.5f, (_frameSize.height - height) * 0.5f, width, height};
}

// Points on the bars give results outside the design area. For a 1000 x 2000 frame and a 500 x 500
// design the scale is 2 and the viewport starts at (0, 500), so (500, 1500) becomes (250, 0).
Vec2 View::frameToDesign(const Vec2& framePoint) const
{
    const Rect viewport = getViewportRect();
    const float x = (framePoint.x - viewport.origin.x) / _scaleX;
    const float yFromTop = (framePoint.y - viewport.origin.y) / _scaleY;
    return {x, _designSize.height - yFromTop};
}

} // namespace engine
