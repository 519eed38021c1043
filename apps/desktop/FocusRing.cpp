/*
 * Draws a rectangular ring round a button out of eight plain colour bars, four for a dark outer
 * edge and four for a white band inside it. The bars are made once with no size, and surround()
 * then moves and resizes the same ones for each new target. It works in the parent's coordinates,
 * so the ring should be added to its parent before surround() is called.
 */
#include "FocusRing.h"

#include "engine/scene/LayerColor.h"

#include <algorithm>

namespace {

const engine::Color4B kEdgeColour(30, 30, 30, 230);
const engine::Color4B kBandColour(255, 255, 255, 255);

} // namespace

FocusRing* FocusRing::create()
{
    return engine::createAutoreleased(new FocusRing(), [](FocusRing& ring) { return ring.init(); });
}

bool FocusRing::init()
{
    if (!Node::init()) {
        return false;
    }
    // The order matters to surround(): bars 0 to 3 are the edge and 4 to 7 the band.
    for (size_t i = 0; i < _bars.size(); ++i) {
        _bars[i] = engine::LayerColor::create(i < 4 ? kEdgeColour : kBandColour, 0.0f, 0.0f);
        if (_bars[i] == nullptr) {
            return false;
        }
        addChild(_bars[i]);
    }
    return true;
}

void FocusRing::surround(const engine::Rect& worldRect)
{
    const engine::Node* parent = getParent();
    engine::Vec2 low(worldRect.getMinX(), worldRect.getMinY());
    engine::Vec2 high(worldRect.getMaxX(), worldRect.getMaxY());
    if (parent != nullptr) {
        const engine::Vec2 a = parent->convertToNodeSpace(low);
        const engine::Vec2 b = parent->convertToNodeSpace(high);
        // A parent that is mirrored can swap the corners in conversion, so the lower and upper
        // ones are sorted out again.
        low = engine::Vec2(std::min(a.x, b.x), std::min(a.y, b.y));
        high = engine::Vec2(std::max(a.x, b.x), std::max(a.y, b.y));
    }
    setPosition(0.0f, 0.0f);
    // Each ring, outer first: a frame `thickness` wide whose inner side lies `inset` outside the
    // button.
    const auto frame = [this, &low, &high](size_t first, float inset, float thickness) {
        const float x0 = low.x - inset - thickness;
        const float y0 = low.y - inset - thickness;
        const float width = high.x - low.x + 2.0f * (inset + thickness);
        const float height = high.y - low.y + 2.0f * (inset + thickness);
        const engine::Rect sides[] = {
            {x0, high.y + inset, width, thickness}, // top
            {x0, y0, width, thickness}, // bottom
            {x0, y0, thickness, height}, // left
            {high.x + inset, y0, thickness, height}, // right
        };
        for (size_t i = 0; i < 4; ++i) {
            _bars[first + i]->setPosition(sides[i].origin.x, sides[i].origin.y);
            _bars[first + i]->setContentSize(sides[i].size);
        }
    };
    // With a gap of 10, the band covers 10 to 20 points outside the button and the edge 20 to 26,
    // so a button 100 wide gets an outer frame of 152.
    frame(0, kGap + kBand, kEdge);
    frame(4, kGap, kBand);
}
