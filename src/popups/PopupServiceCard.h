// What the game service popups (the desktop's leaderboard and achievements) share: a card in
// the popup node, light by day and dark at night, a band across its top in the colour of the
// menu button that opened it with the button's icon and a title, and the close button on the
// card's top right corner. The card swallows every touch; one outside it, on the dimming,
// closes the popup as the close button does, and so does the back key (the launcher's Escape,
// which runs the close animation). Closing runs the animation once, however often it is asked.
//
// Content is laid out by the concrete popup between contentTop() and the card's bottom edge,
// with the helpers below; everything goes into the popup node, so it opens and closes with it.
#pragma once

#include "popups/PopupDefault.h"

#include <string>

namespace engine {
class Label;
class Scale9Sprite;
} // namespace engine

class PopupServiceCard : public PopupDefault
{
public:
    static constexpr float kCardWidth = 1240.0f;
    static constexpr float kTitleBandHeight = 230.0f;
    static constexpr float kContentGap = 40.0f; // between the band and the first row
    static constexpr const char* kFont = "Font/raleway_55.fnt"; // the popups' bitmap font
    static constexpr const char* kCloseFrame = "exit_btn.png";

    void closePopupAnimation() override;
    void onBtnClose(engine::Ref* sender);
    MenuItemSpriteEx* getCloseButton() const { return _btnClose; }
    engine::Label* getTitleLabel() const { return _titleLabel; }
    bool isClosing() const { return _closing; }

    // The colours of the card's text and rows, by day and at night.
    struct Look
    {
        engine::Color3B card;
        engine::Color3B text;
        engine::Color3B quiet; // dates, ranks, progress figures
        engine::Color3B stripe; // every other row
        engine::Color3B highlight; // the row of the best score
        engine::Color3B track; // a progress bar's empty part
        engine::Color3B done; // an achievement reached
    };
    static Look lookFor(bool night);

protected:
    PopupServiceCard() = default;
    // The frame (PopupDefault::init with the card's size) and the card, centred on the screen,
    // `contentHeight` high below its title band.
    [[nodiscard]] bool initCard(float contentHeight, const std::string& title, const std::string& iconFrame,
                                const engine::Color3B& bandTint);
    // The y of the content's top edge, in the popup's coordinates.
    float contentTop() const { return _contentTop; }
    const Look& look() const { return _look; }

    // A bitmap-font label in the popup node; nullptr when the font is missing (logged).
    engine::Label* addText(const std::string& text, float scale, const engine::Vec2& position,
                           const engine::Vec2& anchor, const engine::Color3B& colour);
    // A rounded band of `size` centred on `centre`; nullptr when the frame is missing.
    engine::Scale9Sprite* addBand(const engine::Size& size, const engine::Vec2& centre,
                                  const engine::Color3B& colour);

private:
    Look _look{};
    float _contentTop = 0.0f;
    bool _closing = false;
    MenuItemSpriteEx* _btnClose = nullptr;
    engine::Label* _titleLabel = nullptr;
};
