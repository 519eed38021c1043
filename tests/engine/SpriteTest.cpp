// Sprites, sprite frames and the atlas and texture caches: creation, failure and lifetime
// rules. Pixels are checked in RenderSceneTest.
#include "RenderFixtures.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine::test {
namespace {

// Loads the test atlas into the shared frame cache, reads two of its five frames back, then drops
// them all by the atlas's path.
TEST(SpriteFrameCache, ReadsEveryFrameWithItsRectRotationOffsetAndSize)
{
    TempDataDir data;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeTestAtlas(data.path())));
    EXPECT_EQ(cache->size(), 5u);

    const SpriteFrame* rotated = cache->getSpriteFrameByName("rotated.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(rotated->isRotated());
    // The rect has the same 16 by 8 as the original size, so among these values isRotated() alone
    // tells that the frame is turned in the atlas.
    EXPECT_EQ(rotated->getRect(), Rect(32, 0, 16, 8));
    EXPECT_EQ(rotated->getOriginalSize(), Size(16, 8));
    const SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), Vec2(4, -4));
    EXPECT_EQ(trimmed->getTrimOrigin(), Vec2(8, 0));
    EXPECT_EQ(trimmed->getTexture()->getPixelsWide(), 64);

    // Frames are removed by the plist they came from. The cache held this atlas alone, so nothing
    // may be left, and a lookup by name gives null from then on.
    cache->removeSpriteFramesFromFile(data.path() + "test_atlas.plist");
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(cache->getSpriteFrameByName("white.png"), nullptr);
}

TEST(SpriteFrameCache, RefusesAMissingAtlasOrTextureAndNamesIt)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->addSpriteFramesWithFile(data.file("nothing.plist")));
    EXPECT_TRUE(logs.mentions("nothing.plist"));

    writeTestAtlas(data.path());
    // The plist stays and still names the image, so this load gets past the step that refused
    // nothing.plist and fails at the texture instead.
    std::remove(data.file("test_atlas.png").c_str());
    EXPECT_FALSE(cache->addSpriteFramesWithFile(data.file("test_atlas.plist")));
    EXPECT_TRUE(logs.mentions("test_atlas.png"));
    // A failed load is all or nothing: no frame listed in the readable plist may stay behind
    // without its texture.
    EXPECT_EQ(cache->size(), 0u);
}

TEST(SpriteFrameCache, SkipsFramesThatLieOutsideTheirTexture)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    const std::string plist = writeTestAtlas(data.path());
    std::string text = FileUtils::getInstance()->getStringFromFile(plist);
    // The panel frame's rect as the fixture writes it. Should that text change, find() gives npos
    // and replace() throws, so the test cannot pass on an unedited atlas.
    const std::string good = "{{0,16},{30,30}}";
    // The texture is 64 pixels wide and the new rect reaches x = 50 + 30 = 80, so the frame no
    // longer fits.
    text.replace(text.find(good), good.size(), "{{50,50},{30,30}}");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the cache reads it.
    std::ofstream(plist, std::ios::trunc) << text;

    // One bad frame does not fail the atlas: the load succeeds, the frame is left out with a
    // warning that names it, and its neighbours are kept.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("panel.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("white.png"), nullptr);
    EXPECT_TRUE(logs.mentions("panel.png"));
}

TEST(SpriteFrameCache, SkipsFramesWithValuesThatAreNotFiniteOrOutOfRange)
{
    // The panel frame's entry, changed one value at a time.
    const std::string good = "<string>{{0,16},{30,30}}</string><key>offset</key><string>{0,0}</string>\n"
                             "      <key>rotated</key><false/><key>sourceSize</key><string>{30,30}</string>";
    // Each pair is a piece of the panel's entry and what replaces its first occurrence there. The
    // size cases include the closing tag because {30,30} alone would match the rect first. Some
    // values are finite but far out of range; -1e30 with a width of 1e30 puts the right edge at 0,
    // so a check of that edge alone would let it through. 1e39 is more than a float can hold.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{{0,16},{30,30}}", "{{-nan,16},{30,30}}"},
        {"{{0,16},{30,30}}", "{{0,-nan},{30,30}}"},
        {"{{0,16},{30,30}}", "{{0,16},{-nan,30}}"},
        {"{{0,16},{30,30}}", "{{0,16},{30,+inf}}"},
        {"{{0,16},{30,30}}", "{{0,16},{1e30,30}}"},
        {"{{0,16},{30,30}}", "{{-1e30,16},{1e30,30}}"},
        {"{0,0}", "{-nan,0}"},
        {"{0,0}", "{0,1e9}"},
        {"{30,30}</string>", "{-nan,30}</string>"},
        {"{30,30}</string>", "{30,1e39}</string>"},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to);
        TempDataDir data;
        LogCapture logs;
        const std::string plist = writeTestAtlas(data.path());
        std::string text = FileUtils::getInstance()->getStringFromFile(plist);
        // The whole entry is located first and edited as a copy, since a short value such as {0,0}
        // could also stand in another frame's entry.
        const size_t entry = text.find(good);
        ASSERT_NE(entry, std::string::npos);
        std::string changed = good;
        changed.replace(changed.find(from), from.size(), to);
        text.replace(entry, good.size(), changed);
        std::ofstream(plist, std::ios::trunc) << text;

        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        EXPECT_EQ(cache->getSpriteFrameByName("panel.png"), nullptr);
        EXPECT_NE(cache->getSpriteFrameByName("white.png"), nullptr);
        EXPECT_TRUE(logs.mentions("panel.png"));
        // The cache outlives the round. Without this, white.png could be found from an earlier
        // round's atlas and hide a failed load.
        cache->removeSpriteFramesFromFile(plist);
    }
}

// Three ways to fail, each giving null and a log line with the name: a frame the cache does not
// hold, a file that is not there, and a file that is there but cannot be decoded.
TEST(Sprite, CreationFailsCleanlyAndNamesWhatIsMissing)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(logs.mentions("no_such_frame.png"));
    EXPECT_EQ(Sprite::create(data.file("no_such_image.png")), nullptr);
    EXPECT_TRUE(logs.mentions("no_such_image.png"));
    std::ofstream(data.file("broken.png")) << "not a png";
    EXPECT_EQ(Sprite::create(data.file("broken.png")), nullptr);
    EXPECT_TRUE(logs.mentions("broken.png"));
}

TEST(Sprite, SetSpriteFrameByNameChangesFrameAndSizeOrKeepsBoth)
{
    TempDataDir data;
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTestAtlas(data.path())));
    Sprite* sprite = Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);

    EXPECT_TRUE(sprite->setSpriteFrame("rotated.png"));
    // The size is the upright 16 by 8, although the frame lies turned in the atlas.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    EXPECT_EQ(sprite->getSpriteFrameName(), "rotated.png");

    // An unknown name returns false and leaves the sprite as it was, still showing the frame set
    // before.
    EXPECT_FALSE(sprite->setSpriteFrame("missing.png"));
    EXPECT_EQ(sprite->getSpriteFrameName(), "rotated.png");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
}

TEST(Sprite, KeepsItsFrameAliveAfterTheAtlasIsRemoved)
{
    TempDataDir data;
    const std::string plist = writeTestAtlas(data.path());
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
    // The RefPtr keeps the sprite itself alive when the autorelease pool is drained below.
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("quadrants.png"));
    // Both caches and the pool let go of their references in turn, so what is left must be held
    // through the sprite: it holds its frame, and the frame holds the 64-pixel-wide texture.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::getInstance().drain();
    ASSERT_NE(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getSpriteFrame()->getTexture()->getPixelsWide(), 64);
}

TEST(TextureCache, SharesAFileAndReloadsItWhenItChangesOnDisk)
{
    TempDataDir data;
    const std::string path = data.file("card.png");
    ASSERT_TRUE(Image(4, 2, kRed).saveToFile(path));
    Sprite* first = Sprite::create(path);
    Sprite* second = Sprite::create(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The same pointer, not just equal pixels: the unchanged file is loaded once for both sprites.
    EXPECT_EQ(first->getSpriteFrame()->getTexture(), second->getSpriteFrame()->getTexture());
    EXPECT_EQ(first->getContentSize(), Size(4, 2));

    // The game overwrites its share card each time; a sprite made afterwards shows the new one.
    ASSERT_TRUE(Image(6, 3, kBlue).saveToFile(path));
    Sprite* third = Sprite::create(path);
    ASSERT_NE(third, nullptr);
    // The second picture differs in size and in colour, so a stale texture shows up in either
    // check.
    EXPECT_EQ(third->getContentSize(), Size(6, 3));
    EXPECT_TRUE(colorNear(third->getSpriteFrame()->getTexture()->getImage().getPixel(0, 0), kBlue, 0));
}

// Decoding ahead on a worker thread gives what decoding on the spot gives, even when the file
// changes, is damaged or goes away in between, whichever of the worker and the change comes
// first; a damaged file is reported once, and a decoding whose result is not used says nothing.
TEST(TextureCache, DecodingInBackgroundGivesWhatTheFileHoldsWhenItIsAdded)
{
    // What happens to the file around the background decoding. Both damaged cases spoil it before
    // the worker starts; rewriting and removing come after the worker was asked, when it may or
    // may not have read the file.
    enum class Between
    {
        Nothing,
        Rewritten,
        Damaged,
        Removed,
        DamagedThenRemoved,
    };
    const struct
    {
        Between between;
        Size size; // zero: no texture
        // The exact count of captured lines that contain the file's name, so a repeated report
        // fails as surely as a missing one.
        int linesNamingIt;
    } cases[] = {
        {Between::Nothing, Size(4, 2), 0},
        {Between::Rewritten, Size(6, 3), 0},
        // The image's reason and the cache's line, decoded once.
        {Between::Damaged, Size(0, 0), 2},
        // The cache's "missing" line alone, whether or not the worker read the file before it went.
        {Between::Removed, Size(0, 0), 1},
        {Between::DamagedThenRemoved, Size(0, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.between));
        TempDataDir data;
        LogCapture logs(log::Level::Warning);
        const std::string path = data.file("atlas.png");
        ASSERT_TRUE(Image(4, 2, kRed).saveToFile(path));
        if (c.between == Between::Damaged || c.between == Between::DamagedThenRemoved) {
            std::ofstream(path, std::ios::trunc) << "not a picture";
        }
        TextureCache* cache = TextureCache::getInstance();
        cache->decodeInBackground(path);
        if (c.between == Between::Rewritten) {
            ASSERT_TRUE(Image(6, 3, kBlue).saveToFile(path));
        } else if (c.between == Between::Removed || c.between == Between::DamagedThenRemoved) {
            std::remove(path.c_str());
        }
        // Called without waiting for the worker, so the result must be right whether the decoding
        // is finished, running or out of date.
        Texture2D* texture = cache->addImage(path);
        // Every worker is done: whatever it would say is said by now.
        cache->finishBackgroundDecoding();
        const auto named = std::count_if(logs.lines().begin(), logs.lines().end(), [](const auto& line) {
            return line.message.find("atlas.png") != std::string::npos;
        });
        EXPECT_EQ(named, c.linesNamingIt);
        if (c.size.width == 0) {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(c.size.width));
        EXPECT_EQ(texture->getPixelsHigh(), static_cast<int>(c.size.height));
        EXPECT_TRUE(
            colorNear(texture->getImage().getPixel(0, 0), c.between == Between::Rewritten ? kBlue : kRed, 0));
        // Empties the shared cache of this texture before the next case. The cases that gave no
        // texture skip this step.
        cache->removeTextureForKey(path);
    }
}

// A launch that fails before it loads the atlas drops the decoding: a damaged file is reported by
// the load that uses it, not by the worker whose result nobody takes.
TEST(TextureCache, ADroppedDecodingSaysNothingAndTheLoadThatFollowsReportsTheFile)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    const std::string path = data.file("atlas.png");
    std::ofstream(path) << "not a picture";
    TextureCache* cache = TextureCache::getInstance();
    cache->decodeInBackground(path);
    // Finishing before addImage() drops the result, the reverse of the order in the test above;
    // the load below then has to decode the file itself and report it.
    cache->finishBackgroundDecoding();
    EXPECT_FALSE(logs.mentions("atlas.png"));
    EXPECT_EQ(cache->addImage(path), nullptr);
    EXPECT_TRUE(logs.mentions("cannot decode image file"));
}

// The generated atlas: every frame makes a sprite.
TEST(GameAtlas, EveryFrameOfGameUiMakesASprite)
{
    const std::string plist = std::string(VEXEL_TEST_RESOURCE_DIR) + "GameUI.plist";
    if (!FileUtils::getInstance()->isFileExist(plist)) {
        FAIL() << "the generated atlas is not built: " << plist;
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    // The plist is read a second time as plain values, so the list of names does not depend on
    // what the cache accepted.
    const ValueMap root = FileUtils::getInstance()->getValueMapFromFile(plist);
    const ValueMap& frames = root.at("frames").asValueMap();
    ASSERT_FALSE(frames.empty());
    for (const auto& entry : frames) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(entry.first);
        ASSERT_NE(sprite, nullptr) << entry.first;
        EXPECT_GT(sprite->getContentSize().width, 0.0f) << entry.first;
        EXPECT_GT(sprite->getContentSize().height, 0.0f) << entry.first;
    }
    // A frame skipped as invalid would make the cache smaller than the plist. The equality also
    // needs a cache that held no other atlas's frames at the start.
    EXPECT_EQ(cache->size(), frames.size());
}

} // namespace
} // namespace engine::test
