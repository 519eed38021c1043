// The pause panel: four tiles (home, replay, day/night mode, resume) and two toggles in the top
// corners of the screen (sound effects, music). Every choice reaches the game scene as a
// notification; the popup itself only changes settings, swaps button images and closes itself.
//
//   // the game scene's pause button:
//   PopupManager::getInstance()->showPopup(PopupPause::create(engine::Size(975, 975)),
//                                          PopupPriorityQueue);
//   SoundHelper::stopBackground();
//
// Posted: events::kGoMenu (home, 0.02 s after the press, after asking for an interstitial),
// events::kReplayGame (replay, 0.02 s after the press), events::kChangeMode with an engine::Bool of
// the new night mode (mode, at once), events::kResumeGame (resume, at once, music restarted).
// Home and replay close the popup (0.15 s animation); a second press while the first is pending
// posts nothing more. The mode button shows the mode a press switches to; the toggles show the
// setting in force.
#pragma once

#include "popups/PopupDefault.h"

class PopupPause : public PopupDefault
{
public:
    static constexpr float kLeaveDelay = 0.02f;
    static constexpr const char* kHomeKey = "PopupPauseonBtnHome";
    static constexpr const char* kReplayKey = "PopupPauseonBtnReplay";

    [[nodiscard]] static PopupPause* create(const engine::Size& size);
    using PopupDefault::init;
    [[nodiscard]] bool init(const engine::Size& size) override;
    void initUI();

    void onBtnHome(engine::Ref* sender);
    void onBtnReplay(engine::Ref* sender);
    void onBtnMode(engine::Ref* sender);
    void onBtnResume(engine::Ref* sender);
    void onBtnSound(engine::Ref* sender);
    void onBtnMusic(engine::Ref* sender);

    MenuItemSpriteEx* getHomeButton() const { return _btnHome; }
    MenuItemSpriteEx* getReplayButton() const { return _btnReplay; }
    MenuItemSpriteEx* getModeButton() const { return _btnMode; }
    MenuItemSpriteEx* getResumeButton() const { return _btnResume; }
    MenuItemSpriteEx* getSoundButton() const { return _btnSound; }
    MenuItemSpriteEx* getMusicButton() const { return _btnMusic; }

protected:
    PopupPause() = default;

private:
    MenuItemSpriteEx* _btnHome = nullptr;
    MenuItemSpriteEx* _btnReplay = nullptr;
    MenuItemSpriteEx* _btnMode = nullptr;
    MenuItemSpriteEx* _btnResume = nullptr;
    MenuItemSpriteEx* _btnSound = nullptr;
    MenuItemSpriteEx* _btnMusic = nullptr;
};
