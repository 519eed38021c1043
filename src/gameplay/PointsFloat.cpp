/*
 * Shows the points of a line-clearing drop as a pair of labels that rise and fade together. init
 * makes both labels once; show sets their texts, finds a start point with middleOf and
 * keptOnBoard, and runs one tagged action that ends by hiding the node. The texts and the second
 * label's visibility have to be set before the position, which is worked out from them.
 */
#include "gameplay/PointsFloat.h"

#include "gameplay/BoardGrid.h"
#include "gameplay/DropScore.h"
#include "gameplay/HaloLabel.h"
#include "services/Utility.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kTag = "game";

float meanCentre(const std::vector<int>& lines)
{
    if (lines.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const int line : lines) {
        sum += BoardGrid::kCellSize * static_cast<float>(line) + BoardGrid::kFirstCentre;
    }
    return sum / static_cast<float>(lines.size());
}

} // namespace

PointsFloat* PointsFloat::create()
{
    return engine::createAutoreleased(new PointsFloat(), [&](PointsFloat& points) { return points.init(); });
}

bool PointsFloat::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    _points = HaloLabel::create("+0", kPointsFontSize);
    _lines = HaloLabel::create("2 lines!", kLinesFontSize);
    if (_points == nullptr || _lines == nullptr) {
        engine::log::warn(kTag, "font %s is missing; cleared lines show no points", HaloLabel::kFont);
        return false;
    }
    // Lets the fade, which runs on this node, reach both labels.
    setCascadeOpacityEnabled(true);
    addChild(_points);
    _lines->setPosition(0.0f, -kLinesBelow);
    addChild(_lines);
    setVisible(false);
    return true;
}

engine::Vec2 PointsFloat::middleOf(const std::vector<int>& rows, const std::vector<int>& columns)
{
    return {meanCentre(columns), meanCentre(rows)};
}

engine::Vec2 PointsFloat::keptOnBoard(const engine::Vec2& middle) const
{
    const float edge = BoardGrid::kHalfExtent;
    const engine::Size points = _points->textSize();
    const bool counted = _lines->isVisible();
    const engine::Size lines = counted ? _lines->textSize() : engine::Size::ZERO;
    const float halfWidth = std::max(points.width, lines.width) / 2.0f;
    // Leaves room for the rise: a text 100 high starts no higher than edge - 120 - 50, so its top
    // ends at the edge. At the bottom a shown count needs its own offset and half height.
    const float top = edge - kRise - points.height / 2.0f;
    const float bottom = counted ? -edge + kLinesBelow + lines.height / 2.0f : -edge + points.height / 2.0f;
    return {std::clamp(middle.x, -edge + halfWidth, edge - halfWidth), std::clamp(middle.y, bottom, top)};
}

void PointsFloat::show(const DropScore& score)
{
    if (score.lines() == 0) {
        return;
    }
    // Appended rather than concatenated: g++ 12 warns of an overlap in "+" + text, which cannot occur.
    std::string points = "+";
    points += Utility::int_to_string(score.points());
    _points->setString(points);
    const bool counted = score.lines() >= kMinLinesToCount;
    if (counted) {
        _lines->setString(Utility::int_to_string(score.lines()) + " lines!");
    }
    _lines->setVisible(counted);

    // An earlier clear's action would go on moving the node and hide it too soon.
    stopActionByTag(kActionTag);
    setPosition(keptOnBoard(middleOf(score.rows(), score.columns())));
    setOpacity(255);
    setVisible(true);
    // 0.5 seconds at full strength and 0.4 of fading add up to the 0.9 of the rise beside it.
    engine::ActionInterval* fade = engine::Sequence::create(
        {engine::DelayTime::create(kDuration - kFadeDuration), engine::FadeOut::create(kFadeDuration)});
    engine::Action* rise = engine::Sequence::create(
        {engine::Spawn::create({engine::MoveBy::create(kDuration, engine::Vec2(0.0f, kRise)), fade}),
         engine::CallFunc::create([this] { setVisible(false); })});
    rise->setTag(kActionTag);
    runAction(rise);
}

void PointsFloat::applyNightLook(bool night)
{
    _points->applyNightLook(night);
    _lines->applyNightLook(night);
}
