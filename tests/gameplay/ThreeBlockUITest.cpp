// Dealing, taking out and restoring the blocks on offer.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "shell/ManagerAll.h"
#include "storage/DataBlockUI.h"

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h> // Required for: WEXITSTATUS of the child test processes

namespace {

using engine::Vec2;

// Gives each test a tray of its own that hangs on no scene: its actions don't run until a test
// adds it to the stage, and positions can be checked without a frame in between.
class Tray : public gameplay_test::GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        _tray = ThreeBlockUI::create();
        ASSERT_NE(_tray.get(), nullptr);
    }
    std::vector<int> shapes() const
    {
        std::vector<int> out;
        for (const BlockUI* block : _tray->getBlockList()) {
            out.push_back(static_cast<int>(block->getBlockType()));
        }
        return out;
    }
    std::vector<TileType> colours() const
    {
        std::vector<TileType> out;
        for (const BlockUI* block : _tray->getBlockList()) {
            out.push_back(block->getColor());
        }
        return out;
    }
    // While the tray has no parent, this reference is what keeps it alive.
    engine::RefPtr<ThreeBlockUI> _tray;
};

TEST_F(Tray, ThePoolHoldsOneHiddenBlockOfEachShape)
{
    std::set<BlockType> types;
    for (const BlockUI* block : _tray->getPool()) {
        types.insert(block->getBlockType());
        EXPECT_FALSE(block->isVisible());
        EXPECT_EQ(block->getParent(), _tray.get());
        EXPECT_EQ(block->getLocalZOrder(), 1);
        EXPECT_EQ(block->getScale(), 0.6f);
    }
    EXPECT_EQ(types.size(), 9u);
    EXPECT_TRUE(_tray->getBlockList().empty());
    EXPECT_EQ(_tray->getCurBlockSelected(), nullptr);
    EXPECT_FALSE(_tray->canDetectBlock());
}

TEST_F(Tray, TheFirstDealIsRedOrangeGreenAndEveryDealOffersThreeDifferentShapesAndColours)
{
    // The fixed colours come with the first deal of a launch; firstLauchedColor marks it and turns
    // false here, and the colours of later deals need only differ from each other.
    _tray->resetUI();
    EXPECT_EQ(colours(), (std::vector<TileType>{TileType::Red, TileType::Orange, TileType::Green}));
    EXPECT_FALSE(ManagerAll::firstLauchedColor);
    for (int deal = 0; deal < 300; ++deal) {
        SCOPED_TRACE(testing::Message() << "deal " << deal);
        // Deal 0 is the one made above, so its set goes through the same checks; the loop then
        // deals 299 more.
        if (deal > 0) {
            _tray->resetUI();
        }
        const auto dealt = shapes();
        const auto dealtColours = colours();
        ASSERT_EQ(dealt.size(), 3u);
        EXPECT_EQ(std::set<int>(dealt.begin(), dealt.end()).size(), 3u);
        EXPECT_EQ(std::set<TileType>(dealtColours.begin(), dealtColours.end()).size(), 3u);
        int visible = 0;
        for (const BlockUI* block : _tray->getPool()) {
            visible += block->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(visible, 3);
        for (int slot = 0; slot < 3; ++slot) {
            const BlockUI* block = _tray->getBlockList()[static_cast<size_t>(slot)];
            // Slots 0, 1 and 2 give x = -455, 0 and 455. resetUI puts the blocks there at once,
            // with no frame stepped.
            EXPECT_EQ(block->getPosition(), Vec2(455.0f * static_cast<float>(slot) - 455.0f, 0.0f));
            EXPECT_EQ(block->getMyInitDraggingPos(), block->getPosition());
            for (const TileUI* tile : block->getTileList()) {
                EXPECT_EQ(tile->getType(), block->getColor());
            }
        }
    }
}

TEST_F(Tray, ADealWithOneBlockLeftHidesItFirst)
{
    _tray->resetUI();
    BlockUI* first = _tray->getBlockList()[0];
    BlockUI* second = _tray->getBlockList()[1];
    BlockUI* last = _tray->getBlockList()[2];
    // The clearing mark is set by hand to show that taking the block out resets it: the same block
    // object can be dealt again from the pool and would bring an old mark along.
    first->getTileAtIndex(0)->setHasRowClear(true);
    _tray->koXaiBlockNayNua(first);
    _tray->koXaiBlockNayNua(second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->getTileAtIndex(0)->getHasRowClear());
    ASSERT_EQ(_tray->getBlockList(), std::vector<BlockUI*>{last});

    _tray->setCurBlockSelected(last);
    _tray->resetUI();
    EXPECT_EQ(_tray->getCurBlockSelected(), nullptr);
    const auto& offered = _tray->getBlockList();
    // The pool has one block of each shape, so the block that was left may be drawn again and be
    // rightly visible; it must be hidden only when the new set goes without it.
    if (std::find(offered.begin(), offered.end(), last) == offered.end()) {
        EXPECT_FALSE(last->isVisible());
    }
}

TEST_F(Tray, ARestoreOffersTheSavedBlocksAtOnceAndKeepsTheFirstDealColours)
{
    const DataBlockUI single(8, 5, 0, -455.0f, 0.0f, 90.0f);
    const DataBlockUI square(1, 7, 0, 0.0f, 12.0f, 180.0f);
    const DataBlockUI line(4, 2, 0, 455.0f, -3.0f, 270.0f);
    // 42 is no shape. The record is left out and leaves no gap: the Line2 behind it takes slot 2.
    const DataBlockUI unknown(42, 2, 0, 0.0f, 0.0f, 0.0f);
    std::vector<DataBlockUI> records = {single, square, unknown, line};
    std::vector<DataBlockUI*> view;
    for (DataBlockUI& record : records) {
        view.push_back(&record);
    }
    _tray->loadkStateAllBlocks(view);

    EXPECT_EQ(shapes(), (std::vector<int>{8, 1, 4}));
    EXPECT_EQ(colours(), (std::vector<TileType>{TileType::Green2, TileType::Green3, TileType::Green}));
    EXPECT_TRUE(_tray->canDetectBlock());
    // Each at its slot, however far off it was saved.
    const std::vector<Vec2> positions = {{-455, 0}, {0, 0}, {455, 0}};
    const std::vector<float> rotations = {90, 180, 270};
    for (size_t i = 0; i < 3; ++i) {
        const BlockUI* block = _tray->getBlockList()[i];
        EXPECT_TRUE(block->isVisible());
        EXPECT_EQ(block->getPosition(), positions[i]);
        EXPECT_EQ(block->getMyInitDraggingPos(), positions[i]);
        EXPECT_EQ(block->getRotation(), rotations[i]);
    }
    // The Line2 turned by 270 degrees stands upright: it is lifted by its full half height.
    EXPECT_EQ(_tray->getBlockList()[2]->getDistanceEnd(), 130.0f);
    int visible = 0;
    for (const BlockUI* block : _tray->getPool()) {
        visible += block->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(visible, 3);

    // A restore does not use up the first deal: the flag stays true, and the resetUI after it
    // still gives red, orange and green.
    EXPECT_TRUE(ManagerAll::firstLauchedColor);
    _tray->resetUI();
    EXPECT_EQ(colours(), (std::vector<TileType>{TileType::Red, TileType::Orange, TileType::Green}));
}

TEST_F(Tray, SendingHomeWaitsForTheBlockToArrive)
{
    _tray->revertPositionAnimation(); // no current block: nothing happens
    EXPECT_FALSE(_tray->canDetectBlock());
    _tray->resetUI();
    // Picking is switched on by hand, so that only revertPositionAnimation can have switched it
    // off again below.
    _tray->setDetectBlock(true);
    BlockUI* block = _tray->getBlockList()[1];
    block->setPosition(300, 900);
    _tray->setCurBlockSelected(block);
    _tray->revertPositionAnimation();
    EXPECT_FALSE(_tray->canDetectBlock());
    // The tray is not on stage here; put it there so its actions run.
    engine::Director::getInstance()->getRunningScene()->addChild(_tray.get());
    // The block is still on its way after 0.1 s and home by 0.25 s in all; picking must not open
    // again before it arrives.
    stepSeconds(0.1f);
    EXPECT_FALSE(_tray->canDetectBlock());
    EXPECT_NE(block->getPosition(), block->getMyInitDraggingPos());
    stepSeconds(0.15f);
    EXPECT_EQ(block->getPosition(), block->getMyInitDraggingPos());
    EXPECT_TRUE(_tray->canDetectBlock());
}

// Run only as a child process by the next test: deals 25 sets after seeding the C generator with
// $VEXEL_TEST_SEED and writes the shapes and colours to $VEXEL_TEST_DEALS.
class TrayChildProcess : public Tray
{
};

TEST_F(TrayChildProcess, WriteDealSequence)
{
    const char* out = std::getenv("VEXEL_TEST_DEALS");
    const char* seed = std::getenv("VEXEL_TEST_SEED");
    ASSERT_TRUE(out != nullptr && seed != nullptr);
    engine::random::seedC(static_cast<unsigned int>(std::atoi(seed)));
    // SetUp has made a tray already; a new one is made after the seeding so that whatever it draws
    // while being built comes after the seed too.
    _tray = ThreeBlockUI::create();
    std::ofstream file(out);
    for (int deal = 0; deal < 25; ++deal) {
        _tray->resetUI();
        for (const BlockUI* block : _tray->getBlockList()) {
            file << static_cast<int>(block->getBlockType()) << ":" << static_cast<int>(block->getColor())
                 << " ";
        }
        file << "\n";
    }
}

// Deals depend on state that lasts as long as the process, such as firstLauchedColor, so a second
// launch can't be had within this one. The binary starts itself again with a filter that picks the
// child test alone, passes its input through the environment and returns the text the child wrote.
std::string dealsOfAFreshProcess(const std::string& dir, int seed)
{
    const std::string out = dir + "deals-" + std::to_string(seed) + ".txt";
    // On Linux this link names the running program, so the child is the same build whatever name
    // or directory the test was started with.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "VEXEL_TEST_DEALS='" + out + "' VEXEL_TEST_SEED=" + std::to_string(seed) +
                                " '" + self +
                                "' --gtest_filter=TrayChildProcess.WriteDealSequence > /dev/null 2>&1";
    // The result is a wait status, not an exit code; only a normal exit with 0 counts, which gtest
    // gives when no test failed.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(Tray, TwoLaunchesDealTheSameShapesAndColoursWhateverTheSeed)
{
    // The seeds differ widely, so equal texts show that seeding the C generator has no influence
    // on the deals.
    const std::string first = dealsOfAFreshProcess(_data.path(), 1);
    const std::string second = dealsOfAFreshProcess(_data.path(), 77777);
    // Two children that wrote nothing would compare equal too.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The first deal's colours are the fixed ones: red, orange, green.
    std::istringstream firstLine(first.substr(0, first.find('\n')));
    std::string entry;
    std::vector<std::string> colours;
    while (firstLine >> entry) {
        // An entry is shape, colon, colour, as in 8:3; the part after the colon is kept, here 3
        // for red.
        colours.push_back(entry.substr(entry.find(':') + 1));
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"3", "4", "2"}));
}

} // namespace
