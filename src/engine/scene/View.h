// The rendering view: the physical frame size and the design resolution fitted into it with the
// show-all policy (uniform scale = the smaller of the two ratios, bars on the other axis).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

enum class ResolutionPolicy
{
    ShowAll,
};

class View : public Ref
{
public:
    [[nodiscard]] static View* create(const std::string& name, const Size& frameSize);

    const std::string& getName() const { return _name; }
    void setFrameSize(const Size& frameSize);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The design area as it lands in the frame, in frame pixels (y down, origin top-left).
    Rect getViewportRect() const;
    // With show-all the whole design area is visible.
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // A frame point (pixels, y down) to design points (y up).
    Vec2 frameToDesign(const Vec2& framePoint) const;

private:
    View(std::string name, const Size& frameSize);
    void updateScale();
    std::string _name;
    Size _frameSize;
    Size _designSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace engine
