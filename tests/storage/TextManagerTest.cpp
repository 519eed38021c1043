// The text pack: numbering of the entries, the line-break escape, one parse per pack, and what a
// missing or damaged pack gives.
#include "storage/TextManager.h"
#include "storage/GameEvents.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/NotificationCenter.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The packs live in a resource root of the test's own. The manager lives for the whole process,
// so every test uses pack names of its own.
class TextManagerTest : public ::testing::Test
{
protected:
    // The observer's lambda holds this fixture, and the resource root is a setting of the whole
    // process. TearDown has to undo both, or a later post would call into a destroyed fixture and
    // later tests would look for their resources here.
    void SetUp() override
    {
        std::filesystem::create_directories(_resources + "Text");
        _previousRoot = engine::FileUtils::getInstance()->getResourceRoot();
        engine::FileUtils::getInstance()->setResourceRoot(_resources);
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++_loadDone; }, events::kLoadTextDone);
    }
    void TearDown() override
    {
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        engine::FileUtils::getInstance()->setResourceRoot(_previousRoot);
    }

    void writePack(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(content, _resources + name));
    }

    // Has to stand before _resources, whose initializer calls it, since members are built in the
    // order they are declared. The trailing slash in "resources/" lets a pack name be appended
    // directly.
    engine::test::TempDataDir _data;
    std::string _resources = _data.file("resources/");
    std::string _previousRoot;
    int _loadDone = 0;
};

} // namespace

TEST_F(TextManagerTest, EntriesAreNumberedInOrderCountingTextElementsOnly)
{
    // In the raw string \n is a backslash and an n, two characters of the file, which the manager
    // turns into one line break. The note element takes no number but the empty text element does,
    // so the four texts are 0, 1, 2 and 3.
    writePack("Text/pack.xml", R"(<?xml version="1.0"?>
<anyRoot>
  <text value="first"/>
  <note value="not a text"/>
  <text value="two\nlines"/>
  <text/>
  <text value="keeps \t and \\ and \N as they are"/>
</anyRoot>)");
    TextManager* texts = TextManager::getInstance();
    texts->loadPack("Text/pack.xml");

    EXPECT_EQ(texts->getString(0), "first");
    EXPECT_EQ(texts->getString(1), "two\nlines");
    EXPECT_EQ(texts->getString(2), ""); // no value attribute
    EXPECT_EQ(texts->getString(3), "keeps \\t and \\\\ and \\N as they are");
    // 4 is one past the last entry. Numbers outside the pack, on either side, give an empty
    // string.
    EXPECT_EQ(texts->getString(4), "");
    EXPECT_EQ(texts->getString(99), "");
    EXPECT_EQ(texts->getString(-1), "");
    EXPECT_EQ(_loadDone, 1);
}

TEST_F(TextManagerTest, LoadingAPackAgainParsesItOnceAndOnlyMakesItCurrent)
{
    writePack("a.xml", R"(<p><text value="A"/></p>)");
    writePack("b.xml", R"(<p><text value="B"/></p>)");
    TextManager* texts = TextManager::getInstance();
    texts->loadPack("a.xml");
    // The file changes after its first parse, so reading "A" below shows that the second load of
    // a.xml did not go back to the disk.
    writePack("a.xml", R"(<p><text value="changed on disk"/></p>)");
    texts->loadPack("b.xml");
    EXPECT_EQ(texts->getString(0), "B");
    texts->loadPack("a.xml");
    EXPECT_EQ(texts->getString(0), "A");
    EXPECT_EQ(texts->getCurrentPack(), "a.xml");
    // Three loads but two parses: making an already parsed pack current posts no done event.
    EXPECT_EQ(_loadDone, 2);
}

TEST_F(TextManagerTest, ParsingAPackAgainReplacesAllItsTexts)
{
    writePack("again.xml", R"(<p><text value="one"/><text value="two"/><text value="three"/></p>)");
    TextManager* texts = TextManager::getInstance();
    texts->loadPack("again.xml");
    ASSERT_EQ(texts->getString(2), "three");

    writePack("again.xml", R"(<p><text value="new one"/></p>)");
    // Unlike loadPack, this call reads the file again even though the pack was parsed before.
    texts->loadAndParsePack("again.xml");
    EXPECT_EQ(texts->getString(0), "new one");
    EXPECT_EQ(texts->getString(1), "") << "no text of the old pack is kept beside the new one";
    EXPECT_EQ(texts->getString(2), "");

    writePack("again.xml", R"(<p><text value="cut off)");
    texts->loadAndParsePack("again.xml");
    EXPECT_EQ(texts->getString(0), "") << "a pack that no longer parses has no texts";
}

TEST_F(TextManagerTest, MissingOrDamagedPackGivesEmptyTextsWithOneLogLineAndStillPostsDone)
{
    struct Case
    {
        const char* name;
        const char* content; // nullptr: no file
    };
    const Case cases[] = {
        {"missing.xml", nullptr},
        {"truncated.xml", R"(<p><text value="cut off)"},
        {"empty.xml", ""},
        {"binary.xml", "\x01\x02\xff\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content != nullptr) {
            writePack(c.name, c.content);
        }
        const int doneBefore = _loadDone;
        // Opened after the file is written and anew in each round, so the count below covers the
        // lines of this one load.
        engine::test::LogCapture log(engine::log::Level::Warning);
        TextManager::getInstance()->loadPack(c.name);
        EXPECT_EQ(TextManager::getInstance()->getString(0), "");
        EXPECT_EQ(_loadDone, doneBefore + 1);
        // Fatal on purpose: the next line indexes the first entry, which must exist.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].message.find(c.name), std::string::npos);
    }
}

// Uses no fixture, so the pack comes from the resource root of the process, which the fixture's
// TearDown puts back after each of its tests.
TEST(TextPackShipped, TheGameLoadsItsVietnamesePack)
{
    TextManager* texts = TextManager::getInstance();
    texts->loadPack("Text/TextPack_Vietnamese.xml");
    EXPECT_FALSE(texts->getString(0).empty());
    EXPECT_FALSE(texts->getString(1).empty());
    EXPECT_FALSE(texts->getString(2).empty());
    EXPECT_NE(texts->getString(3).find('\n'), std::string::npos);
}
