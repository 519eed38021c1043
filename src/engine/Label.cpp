/*
 * Creates text nodes that keep their string and take their colour from the node's own tint. Both
 * factories anchor the label in the middle, store the text and hand the label to autorelease.
 */
#include "engine/Label.h"

#include "engine/Log.h"

namespace engine {

struct Label::Impl
{
};

Label::Label() : _impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string&, float, const Size&, TextHAlignment,
                            TextVAlignment)
{
    auto* label = new Label();
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->_text = text;
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string&, const std::string& text, TextHAlignment, float)
{
    auto* label = new Label();
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->_text = text;
    label->autorelease();
    return label;
}

void Label::setString(const std::string& text)
{
    _text = text;
}

void Label::setTextColor(const Color4B& color)
{
    // Alpha is not passed on: (255, 0, 0, 128) tints with (255, 0, 0).
    setColor(Color3B(color.r, color.g, color.b));
}

void Label::setDimensions(float, float) {}
void Label::setHorizontalAlignment(TextHAlignment) {}
void Label::draw(Renderer*, const AffineTransform&) {}

} // namespace engine
