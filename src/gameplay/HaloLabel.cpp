/*
 * Builds a text line from stacked labels and keeps them in step. init makes the eight halo copies
 * and the ink, and addPlate may add a backing later. Each change of text or look has to reach all
 * of these parts, so setString and applyNightLook go through them together. Both need an init that
 * succeeded, since they use the labels without a null check.
 */
#include "gameplay/HaloLabel.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

#include <cmath>
#include <numbers>

namespace {
// How far the halo reaches beyond the glyphs, as a share of the font size.
constexpr float kHaloShare = 0.06f;
// Negative, so the plate is drawn behind the labels although it is added after them.
constexpr int kPlateZOrder = -1;
// The rounded corners of the plate's frame stay as drawn.
const engine::Rect kPlateInsets(60.0f, 60.0f, 45.0f, 45.0f);
} // namespace

HaloLabel* HaloLabel::create(const std::string& text, float fontSize)
{
    return engine::createAutoreleased(new HaloLabel(),
                                      [&](HaloLabel& label) { return label.init(text, fontSize); });
}

bool HaloLabel::init(const std::string& text, float fontSize)
{
    if (!engine::Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    const float reach = fontSize * kHaloShare;
    for (size_t i = 0; i < _halo.size(); ++i) {
        engine::Label* copy = engine::Label::createWithTTF(text, kFont, fontSize);
        if (copy == nullptr) {
            return false;
        }
        // Steps of 45 degrees: at font size 100 the reach is 6, and copy 2 sits at (0, 6),
        // straight above the ink.
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f;
        copy->setPosition(reach * std::cos(angle), reach * std::sin(angle));
        addChild(copy);
        _halo[i] = copy;
    }
    _ink = engine::Label::createWithTTF(text, kFont, fontSize);
    if (_ink == nullptr) {
        return false;
    }
    addChild(_ink);
    applyNightLook(false);
    return true;
}

// A second call keeps the existing plate and only changes its margin.
bool HaloLabel::addPlate(const engine::Size& margin)
{
    if (_plate == nullptr) {
        _plate = engine::Scale9Sprite::createWithSpriteFrameName(kPlateFrame, kPlateInsets);
        if (_plate == nullptr) {
            return false;
        }
        _plate->setOpacity(kPlateOpacity);
        addChild(_plate, kPlateZOrder);
    }
    _plateMargin = margin;
    fitPlate();
    // A new plate has no colour of its own yet, so the current look is applied again.
    applyNightLook(_night);
    return true;
}

void HaloLabel::fitPlate()
{
    if (_plate != nullptr) {
        const engine::Size text = textSize();
        _plate->setPreferredSize(
            engine::Size(text.width + 2.0f * _plateMargin.width, text.height + 2.0f * _plateMargin.height));
    }
}

void HaloLabel::setString(const std::string& text)
{
    for (engine::Label* copy : _halo) {
        copy->setString(text);
    }
    _ink->setString(text);
    // Must follow the ink's new text, because the plate is sized from the ink.
    fitPlate();
}

const std::string& HaloLabel::getString() const
{
    return _ink->getString();
}

engine::Size HaloLabel::textSize() const
{
    return _ink->getContentSize();
}

void HaloLabel::applyNightLook(bool night)
{
    _night = night;
    const engine::Color3B& halo = night ? kNightHalo : kDayHalo;
    for (engine::Label* copy : _halo) {
        copy->setColor(halo);
    }
    if (_plate != nullptr) {
        _plate->setColor(halo);
    }
    _ink->setColor(night ? kNightInk : kDayInk);
}
