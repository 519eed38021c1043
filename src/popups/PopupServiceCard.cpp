/*
 * Builds the frame that the service popups stand in: a card, a tinted title band with icon and
 * title, and a close button, all sized from the content height that a derived popup passes to
 * initCard. That call has to come first, since it sets the colours and the content top by which
 * the derived popup lays out its rows. The close button and a touch outside share one handler, and
 * a single flag makes the closing run once.
 */
#include "popups/PopupServiceCard.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupTiles.h"
#include "shell/SoundHelper.h"
#include "storage/Setting.h"

namespace {

constexpr const char* kBandFrame = "flat_layout.png";
const engine::Rect kBandInsets(10.0f, 10.0f, 90.0f, 90.0f);
constexpr float kCardBottomMargin = 60.0f;
constexpr float kIconScale = 0.85f;
constexpr float kTitleScale = 1.15f;
constexpr float kTitleInset = 60.0f; // from the band's left edge to the icon's
constexpr float kCloseScale = 0.8f;
constexpr float kCloseOverhang = 40.0f; // how far the close button reaches past the card's corner

} // namespace

// Each list fills Look in the order its fields are declared, so moving a field in the struct would
// hand its colour to another role without a compile error.
PopupServiceCard::Look PopupServiceCard::lookFor(bool night)
{
    // Text at well over 4.5 : 1 on its card and on the rows' stripes, by day and at night.
    if (night) {
        return {{46, 50, 64},  {236, 238, 245}, {176, 184, 205}, {56, 61, 78},
                {104, 84, 30}, {74, 80, 100},   {134, 222, 118}};
    }
    return {{255, 255, 255}, {38, 56, 105},   {88, 98, 128}, {240, 242, 248},
            {255, 232, 160}, {222, 226, 236}, {40, 140, 52}};
}

bool PopupServiceCard::initCard(float contentHeight, const std::string& title, const std::string& iconFrame,
                                const engine::Color3B& bandTint)
{
    // With a content height of 1000 the card is 230 + 40 + 1000 + 60 = 1330 high. The centre is y
    // = 0, so the top is 665, the content runs from 395 down to -605, and 60 stay free below it.
    const float cardHeight = kTitleBandHeight + kContentGap + contentHeight + kCardBottomMargin;
    if (!PopupDefault::init(engine::Size(kCardWidth, cardHeight))) {
        return false;
    }
    // Read once, before the first band needs it; a later change of the setting does not recolour
    // an open card.
    _look = lookFor(Setting::getInstance()->isNightMode());
    const float top = cardHeight / 2.0f;
    addBand(engine::Size(kCardWidth, cardHeight), engine::Vec2::ZERO, _look.card);
    addBand(engine::Size(kCardWidth, kTitleBandHeight), engine::Vec2(0.0f, top - kTitleBandHeight / 2.0f),
            bandTint);
    _contentTop = top - kTitleBandHeight - kContentGap;

    const float bandY = top - kTitleBandHeight / 2.0f;
    float titleX = -kCardWidth / 2.0f + kTitleInset;
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFrame)) {
        icon->setScale(kIconScale);
        icon->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        icon->setPosition(titleX, bandY);
        icon->setCascadeOpacityEnabled(true);
        addChildPopup(icon);
        // An icon 200 wide takes 170 at its scale, so the title moves from x = -560 to -360;
        // without an icon it starts at -560.
        titleX += icon->getContentSize().width * kIconScale + 30.0f;
    }
    _titleLabel = addText(title, kTitleScale, engine::Vec2(titleX, bandY), engine::Vec2(0.0f, 0.5f),
                          engine::Color3B::WHITE);

    setOutSideCallback([this] { onBtnClose(nullptr); });
    const engine::Vec2 corner(kCardWidth / 2.0f - kCloseOverhang, top - kCloseOverhang);
    _btnClose = PopupTiles::makeButton(
        kCloseFrame, [this](engine::Ref* sender) { onBtnClose(sender); }, corner);
    if (_btnClose != nullptr) {
        _btnClose->setScale(kCloseScale);
        addButtonToMenu(_btnClose);
    }
    return true;
}

engine::Label* PopupServiceCard::addText(const std::string& text, float scale, const engine::Vec2& position,
                                         const engine::Vec2& anchor, const engine::Color3B& colour)
{
    engine::Label* label = engine::Label::createWithBMFont(kFont, text);
    if (label == nullptr) {
        return nullptr;
    }
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setColor(colour);
    addChildPopup(label);
    return label;
}

engine::Scale9Sprite* PopupServiceCard::addBand(const engine::Size& size, const engine::Vec2& centre,
                                                const engine::Color3B& colour)
{
    engine::Scale9Sprite* band = engine::Scale9Sprite::createWithSpriteFrameName(kBandFrame, kBandInsets);
    if (band == nullptr) {
        return nullptr;
    }
    band->setPreferredSize(size);
    band->setPosition(centre);
    band->setColor(colour);
    band->setCascadeOpacityEnabled(true);
    addChildPopup(band);
    return band;
}

void PopupServiceCard::onBtnClose(engine::Ref* /*sender*/)
{
    // Tested here as well as in closePopupAnimation, so that a second press does not play the
    // click again.
    if (_closing) {
        return;
    }
    SoundHelper::playEffect(PopupTiles::kClickSound);
    closePopupAnimation();
}

void PopupServiceCard::closePopupAnimation()
{
    if (_closing) {
        return;
    }
    // Set before the base class runs, so that a call arriving during the animation returns above.
    _closing = true;
    PopupDefault::closePopupAnimation();
}
