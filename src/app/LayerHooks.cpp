/*
 * Connects the lower layers to the higher ones by handing them small functions to call. Each
 * function looks up the object it needs at the moment it is called, so no hook holds a pointer
 * that could go stale, and installing again just replaces each function with an equal one.
 */
#include "app/LayerHooks.h"

#include "app/SceneFactory.h"
#include "gameplay/SceneVexel.h"
#include "popups/PopupManager.h"
#include "popups/PopupTypes.h"
#include "services/GameStatus.h"
#include "services/LeaderBoard.h"
#include "services/Utility.h"
#include "shell/SceneData.h"
#include "shell/SceneInterface.h"
#include "shell/SoundHelper.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include <string>
#include <utility>

namespace {

std::string analyticsSceneName(SceneID id)
{
    // Scenes without a case here, such as the test scene, are reported under the shared "no scene"
    // name.
    switch (id) {
    case SceneIDSplash:
        return "Splash Screen";
    case SceneIDGame:
        return "Main Vexel Screen";
    case SceneIDMenu:
        return "Menu Vexel Screen";
    default:
        return Utility::kNoSceneName;
    }
}

// The loading panel, as the scene framework sees it: shown or not, and closed (or dropped from
// the queue) when a scene is built.
SceneInterface::LoadingPanelHooks loadingPanel()
{
    SceneInterface::LoadingPanelHooks hooks;
    hooks.isShown = [] { return PopupManager::getInstance()->getCurrentPopupType() == PopupTypeLoading; };
    hooks.close = [] {
        PopupManager* popups = PopupManager::getInstance();
        // A loading panel that is on screen has to be closed as a popup, while one still waiting
        // its turn is taken out of the queue, or it would appear over the scene just built.
        if (popups->getCurrentPopupType() == PopupTypeLoading) {
            popups->closePopup(popups->getCurrentPopup());
        } else {
            popups->removePopupInQueue(PopupTypeLoading);
        }
    };
    return hooks;
}

} // namespace

void LayerHooks::install()
{
    Setting::setMusicSwitch([](bool on) {
        if (on) {
            SoundHelper::playBackground();
        } else {
            SoundHelper::stopBackground();
        }
    });
    UserData::setScoreSubmitter([](int score) { LeaderBoard::sendScore(score); });
    GameStatus::setGameOverQuery([] { return SceneVexel::isGameOver.get(); });
    Utility::setSceneNameSource(
        [] { return analyticsSceneName(SceneData::getInstance()->getCurrentSceneID()); });
    SceneFactory::installAsSceneProvider();
    SceneInterface::setLoadingPanelHooks(loadingPanel());
}
