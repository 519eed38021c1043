/*
 * Builds a short-lived message node, puts it on the overlay or the running scene, and lets an
 * action sequence fade it in, hold it and remove it. show picks the parent, builds the new toast,
 * then removes the old one that current finds by tag. The layout is done once, in initWithText,
 * from the text and the visible width at that moment.
 */
#include "popups/Toast.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace {

constexpr const char* kLogTag = "popup";
constexpr const char* kBandFrame = "flat_layout.png";
const engine::Rect kBandInsets(10.0f, 10.0f, 90.0f, 90.0f);
// A dark slate blue, nearly opaque: white text on it is over 10 : 1, and the band stands out
// from the night screen's (15, 15, 15) by its lightness and from the day screen by its darkness.
const engine::Color3B kBandColour(50, 56, 78);
constexpr uint8_t kBandOpacity = 240;
// Space on each side of the text, so it counts twice per axis: 140 in width and 60 in height.
const engine::Size kPadding(70.0f, 30.0f);

engine::Node* parentForToasts()
{
    engine::Director* director = engine::Director::getInstance();
    if (engine::Node* overlay = director->getNotificationNode()) {
        return overlay;
    }
    return director->getRunningScene();
}

} // namespace

Toast* Toast::current()
{
    engine::Node* parent = parentForToasts();
    return parent == nullptr ? nullptr : dynamic_cast<Toast*>(parent->getChildByTag(kTag));
}

Toast* Toast::show(const std::string& text)
{
    engine::Node* parent = parentForToasts();
    if (parent == nullptr) {
        engine::log::warn(kLogTag, "no screen to show \"%s\" on", text.c_str());
        return nullptr;
    }
    Toast* toast =
        engine::createAutoreleased(new Toast(), [&](Toast& made) { return made.initWithText(text); });
    if (toast == nullptr) {
        engine::log::warn(kLogTag, "could not show \"%s\"", text.c_str());
        return nullptr;
    }
    // The old toast goes only after the new one is built, so a failed build leaves it on show.
    if (Toast* old = current()) {
        old->removeFromParentAndCleanup(true);
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    toast->setPosition(origin.x + director->getVisibleSize().width / 2.0f, origin.y + kBottomGap);
    parent->addChild(toast, kZOrder, kTag);
    return toast;
}

bool Toast::initWithText(const std::string& text)
{
    if (!engine::Node::init()) {
        return false;
    }
    // On a visible width of 1080, room is 840 and widest 700; a label 1000 wide is scaled by 0.7,
    // and the band becomes 840 wide.
    const float room = engine::Director::getInstance()->getVisibleSize().width - 2.0f * kMargin;
    _label = engine::Label::createWithTTF(text, kFont, kFontSize, engine::Size::ZERO,
                                          engine::TextHAlignment::Center);
    if (_label == nullptr) {
        return false;
    }
    const float widest = room - 2.0f * kPadding.width;
    if (_label->getContentSize().width > widest) {
        _label->setScale(widest / _label->getContentSize().width);
    }
    _label->setColor(engine::Color3B::WHITE);
    // The content size leaves out the label's own scale, so it is multiplied in here.
    const engine::Size textSize(_label->getContentSize().width * _label->getScale(),
                                _label->getContentSize().height * _label->getScale());
    const engine::Size size(std::min(room, textSize.width + 2.0f * kPadding.width),
                            textSize.height + 2.0f * kPadding.height);
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Without the band's frame the toast still shows, as bare text.
    if (engine::Scale9Sprite* band =
            engine::Scale9Sprite::createWithSpriteFrameName(kBandFrame, kBandInsets)) {
        band->setPreferredSize(size);
        band->setColor(kBandColour);
        band->setOpacity(kBandOpacity);
        band->setPosition(size.width / 2.0f, size.height / 2.0f);
        addChild(band);
    }
    _label->setPosition(size.width / 2.0f, size.height / 2.0f);
    addChild(_label);

    // The fade runs on the toast itself, so its opacity has to be passed on to the band and the
    // label.
    setCascadeOpacityEnabled(true);
    setOpacity(0);
    // 0.2 s in, 1.6 s held and 0.2 s out make up the 2 s; the removal comes last because it ends
    // the toast's time on screen.
    runAction(engine::Sequence::create({
        engine::FadeTo::create(kFadeSeconds, 255),
        engine::DelayTime::create(kShowSeconds - 2.0f * kFadeSeconds),
        engine::FadeTo::create(kFadeSeconds, 0),
        engine::CallFunc::create([this] { removeFromParentAndCleanup(true); }),
    }));
    return true;
}
