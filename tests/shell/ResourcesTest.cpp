// Resource records: the kind by extension, the atlas texture names, the list difference, and
// what the launch preloads.
#include "shell/ResourcesDefine.h"
#include "shell/ResourcesManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"

#include <gtest/gtest.h>

#include <vector>

// Checks how a resource record derives its kind and texture names from its path, what loading and
// unloading does for each kind, how one list is subtracted from another, and what the launch
// preloads. The audio cases clear the backend and then take the recording one, which lists
// requests in the order they were made, so the tests read calls back by index. Sprite frames are
// looked up in the shared SpriteFrameCache, which is how a loaded atlas shows itself.
TEST(ResourcesDefine, KindFollowsTheLowerCaseExtension)
{
    struct Case
    {
        const char* path;
        ResourcesDefine::ResourceKind kind;
    };
    const Case cases[] = {
        {"Sounds/add_block.wav", ResourcesDefine::KindSoundEffect},
        {"GameUI.plist", ResourcesDefine::KindAtlas},
        {"logo.png", ResourcesDefine::KindImage},
        {"Images/LOGO.PNG", ResourcesDefine::KindImage},
        {"Sounds/background.mp3", ResourcesDefine::KindOther},
        {"no_extension", ResourcesDefine::KindOther},
        {"folder.png/file", ResourcesDefine::KindOther}, // a dot in a folder name is no extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ResourcesDefine* resource = ResourcesDefine::create(c.path);
        EXPECT_EQ(resource->getKind(), c.kind);
        EXPECT_EQ(resource->getLoadingType(), ResourcesDefine::LoadingTypeNone);
    }
    // The second argument is optional: the loop above leaves it out and reads LoadingTypeNone, and
    // a given value comes back as it was.
    EXPECT_EQ(ResourcesDefine::create("a.png", ResourcesDefine::LoadingTypeAsync)->getLoadingType(),
              ResourcesDefine::LoadingTypeAsync);
}

TEST(ResourcesDefine, AtlasTextureNames)
{
    // One name keeps the folder and the other drops it. For a path without a folder, as with
    // GameUI.plist, the two are equal.
    const ResourcesDefine* board = ResourcesDefine::create("Images/Board.plist");
    EXPECT_EQ(board->getTextureNameFromPlist(), "Images/Board.png");
    EXPECT_EQ(board->getLastTextureNameFromPlist(), "Board.png");
    const ResourcesDefine* plain = ResourcesDefine::create("GameUI.plist");
    EXPECT_EQ(plain->getTextureNameFromPlist(), "GameUI.png");
    EXPECT_EQ(plain->getLastTextureNameFromPlist(), "GameUI.png");
    // With no extension to replace, .png is appended to the whole path.
    EXPECT_EQ(ResourcesDefine::create("Images/atlas")->getTextureNameFromPlist(), "Images/atlas.png");
}

TEST(ResourcesDefine, LoadAndUnloadByKind)
{
    // The sizes checked below count from here, so requests left by an earlier test must not be in
    // the list.
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::RecordingAudioBackend* audio = engine::AudioEngine::getInstance()->recording();

    const ResourcesDefine* atlas = ResourcesDefine::create(ResourcesManager::kGlobalAtlas);
    atlas->load();
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("play_btn.png"), nullptr);
    atlas->unload();
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("play_btn.png"), nullptr);

    const ResourcesDefine* sound = ResourcesDefine::create("Sounds/add_block.wav");
    sound->load();
    sound->unload();
    // An assert, because the lines after it index both entries: the preload first, the unload
    // second.
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].kind, engine::AudioRequest::Kind::PreloadEffect);
    EXPECT_EQ(audio->requests()[1].kind, engine::AudioRequest::Kind::UnloadEffect);
    EXPECT_EQ(audio->requests()[1].path, "Sounds/add_block.wav");

    ResourcesDefine::create("Sounds/background.mp3")->load(); // nothing to do for other kinds
    EXPECT_EQ(audio->requests().size(), 2u);
}

TEST(ResourcesManager, UniqueResourcesKeepTheFirstListsOrderAndDuplicates)
{
    // a and a2 are separate records with one path. Both must survive, since duplicates within the
    // first list are not merged.
    ResourcesDefine* a = ResourcesDefine::create("a.png");
    ResourcesDefine* b = ResourcesDefine::create("b.plist");
    ResourcesDefine* a2 = ResourcesDefine::create("a.png");
    ResourcesDefine* c = ResourcesDefine::create("c.wav");
    const std::vector<ResourcesDefine*> list = {a, b, a2, c};

    // Vector equality compares the pointers here, so the result must hold the very same records in
    // the same order, not copies of them.
    EXPECT_EQ(ResourcesManager::getUniqueResourcesFromList(list, {}), list);
    EXPECT_TRUE(ResourcesManager::getUniqueResourcesFromList(list, list).empty());
    // Compared by path: another record of b.plist removes b.
    const std::vector<ResourcesDefine*> other = {ResourcesDefine::create("b.plist")};
    EXPECT_EQ(ResourcesManager::getUniqueResourcesFromList(list, other),
              (std::vector<ResourcesDefine*>{a, a2, c}));
}

TEST(ResourcesManager, GlobalResourcesAreTheAtlasTheMusicAndTheClick)
{
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::RecordingAudioBackend* audio = engine::AudioEngine::getInstance()->recording();
    EXPECT_TRUE(ResourcesManager::getInstance()->loadGlobalResources());

    for (const char* frame : {"play_btn.png", "snowflakes.png", "trophy.png", "btn_layout.png"}) {
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
    }
    ASSERT_EQ(audio->requests().size(), 2u);
    // Both paths end in .mp3, an extension whose record requests nothing on load(), so these
    // preloads cannot come from loading a record by its kind. The indexes also fix the order,
    // music before click.
    EXPECT_EQ(audio->requests()[0].kind, engine::AudioRequest::Kind::PreloadMusic);
    EXPECT_EQ(audio->requests()[0].path, "Sounds/background.mp3");
    EXPECT_EQ(audio->requests()[1].kind, engine::AudioRequest::Kind::PreloadEffect);
    EXPECT_EQ(audio->requests()[1].path, "Sounds/button_click.mp3");
}
