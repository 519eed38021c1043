#include "support/FreshProcessState.h"

#include "app/SceneFactory.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/gfx/BMFontCache.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/gfx/TrueTypeFontCache.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/net/TaskPool.h"
#include "engine/run/HostRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "gameplay/SceneVexel.h"
#include "platform/HostBridge.h"
#include "platform/MainThread.h"
#include "popups/PopupManager.h"
#include "services/AdmobUtility.h"
#include "services/FireBaseUitlity.h"
#include "services/GAUtility.h"
#include "services/GameConfig.h"
#include "services/LeaderBoard.h"
#include "shell/ManagerAll.h"
#include "shell/ResourcesManager.h"
#include "shell/SceneData.h"
#include "shell/SnowFlake.h"
#include "shell/SoundHelper.h"
#include "shell/UIHelper.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/TextManager.h"
#include "support/JournalScene.h"

#include <cstdlib>
#include <memory>
#include <random>
#include <utility>

extern char** environ;

namespace engine::test {

namespace {

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

void restoreEnvironment(const std::vector<std::string>& environment)
{
    for (const std::string& entry : currentEnvironment()) {
        ::unsetenv(entry.substr(0, entry.find('=')).c_str());
    }
    for (const std::string& entry : environment) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
}

template <typename T> void forget()
{
    ProcessSingleton<T>::resetForTestingOnly();
}

} // namespace

FreshProcessState::FreshProcessState() : _environment(currentEnvironment())
{
}

void FreshProcessState::OnTestEnd(const ::testing::TestInfo& /*test*/)
{
    resetProcessState(_environment);
}

void resetProcessState(const std::vector<std::string>& environment)
{
    // Workers first: they post to the director.
    HttpClient::resetForTestingOnly();
    TaskPool::resetForTestingOnly();

    // Top down, so that what goes first may still reach what it uses. The test's journals are
    // gone with it.
    JournalScene::stopAllJournals();
    for (Scene** kept : {&SceneFactory::sceneMenu, &SceneFactory::sceneVexel}) {
        if (*kept) {
            std::exchange(*kept, nullptr)->release();
        }
    }
    SceneFactory::setMenuSceneMaker({});
    SceneFactory::setGameSceneMaker({});
    PopupManager::resetForTestingOnly();
    Director::resetForTestingOnly();
    AutoreleasePool::getInstance().drain();
    ManagerAll::sceneVexel = nullptr;
    ManagerAll::popUpEndGame = nullptr;
    ManagerAll::firstLauchedColor = true;
    SceneVexel::isGameOver = false;

    forget<HostRunner>();
    forget<ResourcesManager>();
    SnowFlake::gloGroundFlor = 0;
    forget<SceneData>();
    forget<UIHelper>();
    SoundHelper::resetForTestingOnly();

    forget<GAUtility>();
    forget<AdmobUtility>();
    AdmobUtility::userPlayingSceneVexel = false;
    AdmobUtility::numOfClickOnAds = 0;
    forget<FireBaseUitlity>();
    forget<GameConfig>();
    LeaderBoard::mIsSentSuccess = true;

    forget<TextManager>();
    forget<Setting>();
    forget<GameData>();
    forget<DataGameStorage>();

    platform::setHostBridge(std::make_unique<platform::NoHostBridge>());
    platform::resetMainThreadForTestingOnly();

    forget<NotificationCenter>();
    forget<SpriteFrameCache>();
    // The fonts hold their page textures.
    forget<BMFontCache>();
    forget<TextureCache>();
    TextureLimits::resetForTestingOnly();
    forget<TrueTypeFontCache>();
    forget<AudioEngine>();
    forget<UserDefault>();
    forget<FileUtils>();
    AutoreleasePool::getInstance().drain();

    Clock::setSource({});
    random::setCSource({});
    random::seedC(1);
    random::shuffleGenerator() = std::mt19937();
    restoreEnvironment(environment);
    log::resetForTestingOnly();
}

} // namespace engine::test
