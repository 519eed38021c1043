// The home screen: a background in the remote colour (dark at night), the trophy with the best
// score under it, and seven square buttons on coloured panels: play, rate, achievements,
// leaderboard, sound, music and day/night. Built once by the scene factory and kept for the run;
// coming back to it reruns only onEnter, which shows the best score afresh and makes the buttons
// and background follow settings changed elsewhere (the pause and end-game panels). While it is
// on stage it checks every second whether a banner is showing, and then raises a dark strip
// behind it. Its best-score subscription stays on while the game scene is showing.
//
// Buttons post their analytics events (events::kSend) and reach the host through the leaderboard
// and utility services. Every visible piece is a child in its node tree; the member pointers
// are non-owning.
#pragma once

#include "shell/SceneInterface.h"

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Label;
class LayerColor;
class Node;
class Ref;
class Scene;
} // namespace engine

class MenuItemSpriteEx;

class SceneMenu : public SceneInterface
{
public:
    static constexpr int kBestScoreTag = 10000;
    static constexpr const char* kBannerCheckKey = "CheckBannerLoaded";
    static constexpr float kBannerCheckInterval = 1.0f;
    static constexpr float kBannerStripHeight = 220.0f;
    static constexpr float kHostCallDelay = 0.05f; // lets the click sound start before the host
    static constexpr const char* kRateKey = "PrepareToRateGame";
    static constexpr const char* kAchievementKey = "PrepareShowAchievement";
    static constexpr const char* kLeaderboardKey = "PrepareShowLeaderboard";
    static constexpr engine::Color3B kDark{15, 15, 15};
    static constexpr engine::Size kContainerSize{960.0f, 1060.0f};

    // A new engine scene holding a new menu layer under tag 999; nullptr when the layer fails.
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static SceneMenu* create();

    ~SceneMenu() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;
    void registerObserverEvent() override;
    SceneID getSceneID() override { return SceneIDMenu; }

    void onSyncHighestScocre(engine::Ref* sender);
    void updateStatusSound();
    void updateStatusBackground();

    void onBtnPlay(engine::Ref* sender);
    void onBtnReview(engine::Ref* sender);
    void onBtnAchievement(engine::Ref* sender);
    void onBtnBeat(engine::Ref* sender);
    void onBtnSound(engine::Ref* sender);
    void onBtnMusic(engine::Ref* sender);
    void onBtnMode(engine::Ref* sender);

    // Read-only views for the screen's tests and the launcher's trace.
    engine::LayerColor* getLayerBackground() const { return layerBackground; }
    engine::LayerColor* getLayerReservedAds() const { return layerReservedAds; }
    engine::Label* getBestScoreLabel() const { return lblBestScore; }
    MenuItemSpriteEx* getPlayButton() const { return btnPlay; }
    MenuItemSpriteEx* getReviewButton() const { return btnReview; }
    MenuItemSpriteEx* getAchievementButton() const { return btnAchievement; }
    MenuItemSpriteEx* getLeaderboardButton() const { return btnLeaderboard; }
    MenuItemSpriteEx* getSoundButton() const { return btnSound; }
    MenuItemSpriteEx* getMusicButton() const { return btnMusic; }
    MenuItemSpriteEx* getModeButton() const { return btnMode; }

protected:
    SceneMenu() = default;

private:
    void initUI();
    // The trophy and the best score above the play panel.
    void initBestScore();
    // The play panel and the six small panels with their buttons.
    void initButtons(bool night);
    void checkBannerLoaded(float dt);
    // The panel behind a button and the button on it; the button is added to the menu.
    MenuItemSpriteEx* addPanelButton(engine::Node* menu, const engine::Size& panelSize,
                                     const engine::Color3B& panelColor, const engine::Vec2& position,
                                     const std::string& frame, void (SceneMenu::*handler)(engine::Ref*));
    static void setButtonFrame(MenuItemSpriteEx* button, const std::string& frame);
    static void sendAnalytics(const char* category, const char* action, const char* label);
    static void playClick();

    engine::LayerColor* layerBackground = nullptr;
    engine::Node* nodeContainer = nullptr;
    MenuItemSpriteEx* btnPlay = nullptr;
    MenuItemSpriteEx* btnReview = nullptr;
    MenuItemSpriteEx* btnLeaderboard = nullptr;
    MenuItemSpriteEx* btnSound = nullptr;
    MenuItemSpriteEx* btnMusic = nullptr;
    MenuItemSpriteEx* btnMode = nullptr;
    MenuItemSpriteEx* btnAchievement = nullptr;
    engine::Label* lblBestScore = nullptr;
    engine::LayerColor* layerReservedAds = nullptr;
};
