// Where a lower layer must reach a higher one, it declares a hook and this fills it: every hook
// of the game, once, at the application start (GameApplication) and before the first test of
// every test program. Installing again changes nothing. Hooks are wiring, not state: the process
// reset of a test program keeps them.
//
//   Hook, declared by the lower layer               Filled with, from the higher layer
//   storage   Setting::setMusicSwitch               shell     SoundHelper::playBackground / stopBackground
//   storage   UserData::setScoreSubmitter           services  LeaderBoard::sendScore
//   services  GameStatus::setGameOverQuery          gameplay  SceneVexel::isGameOver
//   services  Utility::setSceneNameSource           shell     SceneData's current scene, named for analytics
//   shell     SceneInterface::setSceneProvider      app       SceneFactory::getSceneInstance
//   shell     SceneInterface::setLoadingPanelHooks  popups    PopupManager's loading panel
#pragma once

class LayerHooks
{
public:
    static void install();
};
