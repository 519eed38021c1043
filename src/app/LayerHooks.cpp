#include "app/LayerHooks.h"

#include "gameplay/SceneVexel.h"
#include "services/GameStatus.h"
#include "services/LeaderBoard.h"
#include "services/Utility.h"
#include "shell/SceneData.h"
#include "shell/SoundHelper.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include <string>

namespace {

std::string analyticsSceneName(SceneID id)
{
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
}
