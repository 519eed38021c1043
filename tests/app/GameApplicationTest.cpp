// The application start: the first scene chosen from the saved game, the screen fitted to the
// design resolution, and the music around the background.
#include "app/GameApplication.h"
#include "app/ScreenResolution.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AppIdentity.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/View.h"
#include "shell/SoundHelper.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Kind = engine::AudioRequest::Kind;

// Writes a valid snapshot whose one block and one tile are marked with `mark`.
void saveSnapshot(int mark)
{
    // The mark is the first constructor argument of both records and is read back as blockType and
    // colorType. The records live on the stack, so the storage may use these pointers only during
    // the save calls.
    DataBlockUI block(mark, 1, 0, 10.0f, 20.0f, 0.0f);
    DataTitleUp tile(mark, false, false, 0, 3.0f, 4.0f);
    DataGameStorage::getInstance()->saveDataBlockUIToFile({&block});
    DataGameStorage::getInstance()->saveDataTileUpToFile({&tile});
}

void spoil(const engine::test::TempDataDir& data, const char* fileName)
{
    // Truncates the valid file first; the temporary stream closes at the end of the statement, so
    // the bad content is on disk before the next step reads it.
    std::ofstream(data.file(fileName), std::ios::trunc) << "not a snapshot";
}

void saveCurrentScore(int score)
{
    UserData* user = GameData::getInstance()->getUserData();
    // Must come before the save, which writes the score held in memory.
    user->setScore(score);
    user->saveCurrentScore();
}

int loadedBlockMark()
{
    const std::vector<DataBlockUI*> blocks = DataGameStorage::getInstance()->getBlocks();
    // Anything but exactly one record gives -1, which no snapshot here uses as a mark, so a wrong
    // count cannot pass for a loaded one.
    return blocks.size() == 1 ? blocks.front()->blockType : -1;
}

int loadedTileMark()
{
    const std::vector<DataTitleUp*> tiles = DataGameStorage::getInstance()->getTiles();
    return tiles.size() == 1 ? tiles.front()->colorType : -1;
}

// One process-wide store of loaded records: each step below starts from what the last one
// loaded, so that a snapshot that is not read shows as records left unchanged.
TEST(GameApplication, TheFirstSceneIsTheGameOnlyWhenTheScoreAndBothSnapshotsHoldInThatOrder)
{
    engine::test::TempDataDir data;

    // The base case: a non-zero score and two valid snapshots open the game, and mark 3 is now in
    // memory for the next steps to compare with.
    saveCurrentScore(7);
    saveSnapshot(3);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDGame);
    EXPECT_EQ(loadedBlockMark(), 3);
    EXPECT_EQ(loadedTileMark(), 3);

    // Valid files with mark 5 are on disk, so a mark still at 3 can only mean that they were not
    // read.
    saveSnapshot(5);
    saveCurrentScore(0);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDMenu);
    EXPECT_EQ(loadedBlockMark(), 3) << "a saved score of 0 reads no snapshot";
    EXPECT_EQ(loadedTileMark(), 3);

    saveCurrentScore(7);
    // The tile file is still the valid one with mark 5; only the failed block file keeps it from
    // being loaded.
    spoil(data, DataGameStorage::kBlockFileName);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDMenu);
    EXPECT_EQ(loadedTileMark(), 3) << "a block snapshot that fails stops before the tiles";

    // Rewrites both files, which also repairs the block file, before the tile file alone is
    // spoiled. Block mark 6 then shows that the blocks were loaded before the tiles failed.
    saveSnapshot(6);
    spoil(data, DataGameStorage::kTileFileName);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDMenu);
    EXPECT_EQ(loadedBlockMark(), 6);

    // The earlier failures must leave nothing behind that blocks a later good pair of snapshots.
    saveSnapshot(8);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDGame);
    EXPECT_EQ(loadedTileMark(), 8);
}

// The width gives 1080 / 1536 = 0.703125 and the height 1920 / 2304, about 0.833. The smaller
// factor applies to both axes so that the whole design stays visible; its height then takes 2304 *
// 0.703125 = 1620 of the 1920 pixels.
TEST(GameApplication, ShowAllFitsTheDesignWidthToA1080By1920ScreenAndLogsTheFourFigures)
{
    engine::test::setUpHeadlessDirector(engine::Size(1080, 1920));
    engine::test::LogCapture log;
    ScreenResolution::setupScreenResolution();

    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.703125f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.703125f);
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1536, 2304));

    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        // Other code may log during the setup, so only lines with this tag are compared, in their
        // order.
        if (line.tag == "main") {
            lines.push_back(line.message);
        }
    }
    const std::vector<std::string> expected = {
        "hhh ----- Screen Resolution: Design resolution - w = 1536.000000, h = 2304.000000",
        "hhh ----- Screen Resolution: Screen size - w = 1080.000000, h = 1920.000000",
        "hhh ----- Screen Resolution: View size - w = 1536.000000, h = 2304.000000",
        "hhh ----- Screen Resolution: ScaleX = 0.703125, ScaleY = 0.703125",
    };
    EXPECT_EQ(lines, expected);
}

// Where the whole design shows at half its size or less, the atlas draws from its half-size page;
// a frame that grows past that brings the full page back, and one that shrinks the half again.
TEST(GameApplication, TheAtlasPageFollowsTheScreenSizeAtTheLaunchAndAfterAResize)
{
    struct Case
    {
        float width;
        float height;
        bool half;
    };
    const Case cases[] = {
        {340, 470, true}, // the small desktop window
        {768, 1152, true}, // the desktop's default: the half page at one pixel per pixel
        {769, 1153, false},  {768, 2000, true}, // the width decides
        {2000, 1152, true}, // the height decides
        {720, 1280, true}, // a small phone
        {1080, 1920, false}, {1536, 2304, false}, {0, 0, false}, // no frame yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenResolution::drawsHalfSizeAtlas(engine::Size(c.width, c.height)), c.half)
            << c.width << "x" << c.height;
    }

    engine::test::setUpHeadlessDirector(engine::Size(340, 470));
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ScreenResolution::setupScreenResolution();
    EXPECT_TRUE(frames->usesHalfSizeTextures());
    GameApplication app;
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    view->setFrameSize(engine::Size(1080, 1920));
    app.applicationScreenSizeChanged(1080, 1920);
    EXPECT_FALSE(frames->usesHalfSizeTextures());
    view->setFrameSize(engine::Size(540, 810));
    app.applicationScreenSizeChanged(540, 810);
    EXPECT_TRUE(frames->usesHalfSizeTextures());
}

// The engine knows the game only by what the application object tells it.
TEST(GameApplication, NamesTheDataFolderTheWindowTheViewAndTheUserAgent)
{
    engine::test::TempDataDir data;
    ::unsetenv("VEXEL_DATA_DIR");
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    engine::FileUtils::getInstance()->setWritablePath("");
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), data.path() + "engine/")
        << "without the game, the engine's own name";

    GameApplication application;
    engine::FileUtils::getInstance()->setWritablePath("");
    EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), data.path() + "vexel/");
    const engine::AppIdentity& names = engine::AppIdentity::current();
    EXPECT_EQ(names.windowTitle, "Vexel");
    EXPECT_EQ(names.viewName, "Vexel");
    EXPECT_EQ(names.userAgent, "Vexel/1.0");
}

TEST(GameApplication, TheBackgroundPausesTheMusicAndTheForegroundPlaysItOnlyWhenMusicIsOn)
{
    engine::test::TempDataDir data;
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::RecordingAudioBackend* audio = engine::AudioEngine::getInstance()->recording();
    ASSERT_NE(audio, nullptr);
    int posted = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        &posted, [&posted](engine::Ref*) { ++posted; }, events::kAppGoToBackground);

    GameApplication app;
    Setting::getInstance()->setMusicEnable(true);
    SoundHelper::setCurrentBackground(GameApplication::kBackgroundMusic);
    SoundHelper::playBackground();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());

    app.applicationDidEnterBackground();
    EXPECT_EQ(audio->requests().back().kind, Kind::PauseMusic);
    EXPECT_EQ(posted, 1);

    // Music switched off while away: coming back plays nothing.
    Setting::getInstance()->setMusicEnable(false);
    audio->clear();
    app.applicationWillEnterForeground();
    for (const engine::AudioRequest& request : audio->requests()) {
        EXPECT_NE(request.kind, Kind::PlayMusic);
        EXPECT_NE(request.kind, Kind::ResumeMusic);
    }
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    Setting::getInstance()->setMusicEnable(true);
    app.applicationDidEnterBackground();
    audio->clear();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    engine::NotificationCenter::getInstance()->removeAllObservers(&posted);
}

} // namespace
