// How the popups look, drawn headless over a stand-in of the game screen by day and at night.
// Each picture is checked at a few points that a broken layout would get wrong (the dimming,
// the tiles, the score banner); with VEXEL_POPUP_SHOTS set to a folder the pictures are also
// saved there, to be looked at.
#include "PopupFixture.h"

#include "engine/net/TaskPool.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "popups/PopupShareEndGame.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/UserData.h"
#include "support/Contrast.h"
#include "support/HeadlessRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace popups::test {
namespace {

using engine::Color4B;
using engine::Vec2;

const Color4B kDayBackground(255, 255, 255, 255);
const Color4B kNightBackground(15, 15, 15, 255);

std::vector<DataTitleUp> sampleBoard()
{
    std::vector<DataTitleUp> tiles;
    for (int x = 0; x < 10; ++x) {
        tiles.emplace_back(1 + x % 8, false, false, 0, static_cast<float>(x), 0.0f);
        if (x % 3 != 0) {
            tiles.emplace_back(1 + (x + 3) % 8, false, false, 0, static_cast<float>(x), 1.0f);
        }
    }
    tiles.emplace_back(6, false, false, 0, 4.0f, 5.0f);
    tiles.emplace_back(6, false, false, 0, 5.0f, 5.0f);
    return tiles;
}

class PopupLookTest : public PopupTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        _render = std::make_unique<engine::test::HeadlessRender>(768, 1152);
        PopupTest::SetUp();
        ASSERT_TRUE(_render->ok());
        night = GetParam();
        Setting::getInstance()->setEnableNightMode(night);
        GameData::getInstance()->getUserData()->setScore(1234);
        buildGameScreen();
    }
    void TearDown() override
    {
        PopupTest::TearDown();
        _render.reset();
    }

    // The game screen behind the popup: its background and a board with a few tiles.
    void buildGameScreen()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        scene->addChild(engine::LayerColor::create(night ? kNightBackground : kDayBackground));
        engine::Node* board = engine::Node::create();
        board->setPosition(768, 1100);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool coloured = y < 2 && (y == 0 || x % 3 != 0);
                const std::string frame =
                    coloured ? "tile_red.png" : (night ? "tile_background3.png" : "tile_background.png");
                if (auto* sprite = engine::Sprite::createWithSpriteFrameName(frame)) {
                    sprite->setPosition(130.0f * static_cast<float>(x) - 585.0f,
                                        130.0f * static_cast<float>(y) - 585.0f);
                    board->addChild(sprite);
                }
            }
        }
        scene->addChild(board);
    }

    // Shows the popup, lets it open, draws, and saves the picture when asked to.
    void drawAndSave(PopupInterface* popup, const std::string& name)
    {
        ASSERT_NE(popup, nullptr);
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
        for (int i = 0; i < 20; ++i) {
            _render->step(1.0f / 60.0f);
        }
        engine::TaskPool::getInstance()->waitIdle();
        for (int i = 0; i < 20; ++i) {
            _render->step(1.0f / 60.0f);
        }
        if (const char* folder = std::getenv("VEXEL_POPUP_SHOTS")) {
            const std::string path = std::string(folder) + "/" + name + (night ? "_night" : "_day") + ".png";
            EXPECT_TRUE(_render->frame().saveToFile(path, false)) << path;
        }
    }
    Color4B at(float x, float y) const { return _render->pixelAtDesign(Vec2(x, y)); }
    // The dimming over the plain background, in a corner away from any content.
    void expectDimmed(float x, float y, int opacity)
    {
        const Color4B background = night ? kNightBackground : kDayBackground;
        const double expected = background.r * (1.0 - opacity / 255.0);
        EXPECT_NEAR(at(x, y).r, expected, 3.0) << "at " << x << ", " << y;
    }

    bool night = false;
    std::unique_ptr<engine::test::HeadlessRender> _render;
};

TEST_P(PopupLookTest, Pause)
{
    drawAndSave(PopupPause::create(engine::Size(975, 975)), "pause");
    expectDimmed(10, 400, 150);
    // The home tile is tinted red, the resume tile blue; both opaque over the dimming.
    const Color4B home = at(768 - 249.5f - 200, 1152 + 249 + 200);
    EXPECT_GT(home.r, home.g + 60);
    const Color4B resume = at(768 + 249.5f + 200, 1152 - 249 - 200);
    EXPECT_GT(resume.b, resume.r + 40);
}

TEST_P(PopupLookTest, EndGameWithTheContinueOffer)
{
    _host->setAnswer("isRewardVideoLoaded", true);
    drawAndSave(PopupEndGame::create(engine::Size(975, 975)), "endgame_offer");
    const Color4B offer = at(768 - 350, 1152 - 700);
    EXPECT_GT(offer.g, offer.b + 60); // the green continue tile
}

TEST_P(PopupLookTest, EndGameWithoutTheContinueOffer)
{
    drawAndSave(PopupEndGame::create(engine::Size(975, 975)), "endgame");
    expectDimmed(10, 1152 - 700, 150);
}

TEST_P(PopupLookTest, Share)
{
    drawAndSave(PopupShareEndGame::create(sampleBoard()), "share");
    const Color4B share = at(768 - 350, 1152 - 800);
    EXPECT_GT(share.r, share.b + 60); // the red share tile

    // The card follows the mode: light by day, dark at night, with its empty cells set off from
    // it and the score readable on it. Card points are offsets from its centre, which lies on
    // the screen's centre.
    const auto onCard = [this](float x, float y) { return at(768 + x, 1152 + y); };
    const Color4B face = onCard(423, -160); // right of the board, below the score
    const Color4B emptyCell = onCard(135, 339); // the centre of cell (9, 9)
    if (night) {
        EXPECT_LT(engine::test::luma709(face), 80.0) << "a white card at night";
        // Dark cells on a dark card, set apart as the night board sets them apart.
        EXPECT_GE(engine::test::luma709(face) - engine::test::luma709(emptyCell), 15.0);
    } else {
        EXPECT_GT(engine::test::luma709(face), 230.0);
    }
    double score = 1.0;
    for (float x = 360; x < 520; x += 1.0f) {
        for (float y = 175; y < 215; y += 1.0f) {
            score = std::max(score, engine::test::contrastRatio(onCard(x, y), face));
        }
    }
    EXPECT_GE(score, 4.5) << "the score on the card";
}

TEST_P(PopupLookTest, LoadingPanel)
{
    drawAndSave(PopupLoadingPanel::create(), "loading");
    expectDimmed(10, 400, 200);
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, PopupLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& nightParam) {
                             return nightParam.param ? "Night" : "Day";
                         });

} // namespace
} // namespace popups::test
