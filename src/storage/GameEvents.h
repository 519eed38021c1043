// Every notification of the game, by name: what it carries, who posts it, who observes it. They
// travel through the engine's event centre (engine::NotificationCenter), on the main thread;
// a post with no observer does nothing. Post and observe only through these names, so that
// "find references" on one leads from the button or host call to its effect.
//
// The texts are the game's own and stay as they are: tests and traces name them.
//
// This header sits in storage, the lowest layer that posts one (TextManager), so that every
// layer that posts or observes one can include it; it includes nothing of the game.
#pragma once

namespace events {

// none | PopupPause resume | SceneVexel::resumeGame (the snow shows itself again)
inline constexpr const char* kResumeGame = "evt_Resume_Game";
// none | PopupPause and PopupEndGame home, after their short delay | SceneVexel::goMenu
inline constexpr const char* kGoMenu = "evt_Go_Menu";
// none | PopupPause and PopupEndGame replay, after their short delay | SceneVexel::handlEventRestartGame
inline constexpr const char* kReplayGame = "evt_Replay_Game";
// engine::Bool, night mode now on | PopupTiles::toggleNightMode (pause and end-game mode
// buttons) | SceneVexel::changeMode
inline constexpr const char* kChangeMode = "evt_Change_Mode";
// none | PopupEndGame screenshot | SceneVexel::screenShot
inline constexpr const char* kScreenShot = "evt_Screen_Shot";
// none | PopupEndGame::handleWacthVideoSuccess (a continue's video was watched) |
// SceneVexel::resetThreeBlock (the continue)
inline constexpr const char* kResetThreeBlock = "evt_Reset_Three_Block";
// none | the host natives CallCPlus::rewardForUser and UnityAdsJNI::reward |
// PopupEndGame::handleWacthVideoSuccess
inline constexpr const char* kWatchVideoSuccess = "evt_WatchVideo_Success";
// none | nothing in the game | PopupEndGame::handleWacthVideoFail (the loading panel goes)
inline constexpr const char* kWatchVideoFail = "evt_WatchVideo_Fail";
// none | the host native CallCPlus::scynHighestScore (a higher best arrived) |
// SceneMenu::onSyncHighestScocre
inline constexpr const char* kSyncHighestScore = "evt_SYNC_HIGHEST_SCORE";
// engine::Dictionary of texts under kSendCategory, kSendEvent, kSendLabel (postSend builds it) |
// SceneMenu buttons, PopupEndGame home, replay and screenshot | GAUtility::handleSendEvent
inline constexpr const char* kSend = "evt_Send";
// none | nothing in the game | GAUtility::handleChangeScene (a screen view)
inline constexpr const char* kChangeScene = "evt_Change_Scene";
// none | GameApplication::applicationDidEnterBackground | nothing (tests)
inline constexpr const char* kAppGoToBackground = "evt_App_Go_To_Background";
// none | TextManager::loadAndParsePack, read or not | nothing (tests)
inline constexpr const char* kLoadTextDone = "evt_LoadTextDone";

// The keys of kSend's dictionary.
inline constexpr const char* kSendCategory = "key_Category";
inline constexpr const char* kSendEvent = "key_Event";
inline constexpr const char* kSendLabel = "key_Label";

// Posts kSend with the three texts of one analytics event.
void postSend(const char* category, const char* event, const char* label);

} // namespace events
