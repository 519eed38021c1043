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
#include "popups/PopupAchievements.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "popups/PopupShareEndGame.h"
#include "popups/Toast.h"
#include "services/LeaderBoard.h"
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

    // The highest contrast against `behind` of any pixel in the design rectangle: whether text
    // drawn there reads.
    double bestContrast(float x0, float y0, float x1, float y1, const Color4B& behind) const
    {
        double best = 1.0;
        for (float x = x0; x < x1; x += 2.0f) {
            for (float y = y0; y < y1; y += 2.0f) {
                best = std::max(best, engine::test::contrastRatio(at(x, y), behind));
            }
        }
        return best;
    }

    bool night = false;
    std::unique_ptr<engine::test::HeadlessRender> _render;
};

// Ten finished games of which the first holds the best, and the achievements of a best score of
// 7,500.
platform::GameServiceRecords sampleRecords()
{
    platform::GameServiceRecords records;
    const int scores[] = {7500, 6120, 4875, 3300, 3300, 2010, 1480, 960, 455, 120};
    for (int i = 0; i < 10; ++i) {
        records.topScores.push_back({i + 1, scores[i], 1798898602 - 86400 * i - 3600 * (i % 5)});
    }
    records.bestScore = 7500;
    for (const LeaderBoard::Achievement& achievement : LeaderBoard::kAchievements) {
        records.achievements[achievement.id] = 7500.0f / static_cast<float>(achievement.threshold);
    }
    return records;
}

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

TEST_P(PopupLookTest, Leaderboard)
{
    drawAndSave(PopupLeaderboard::create(sampleRecords()), "leaderboard");
    const PopupServiceCard::Look look = PopupServiceCard::lookFor(night);
    // 230 + 40 + 10 rows of 118 + 60 high: the first row's centre 426 above the screen's centre.
    const float firstRow = 1152.0f + 426.0f;
    const Color4B band = at(768 - 300, 1152 + 755 - 115);
    EXPECT_GT(band.b, band.r + 40) << "the title band in the leaderboard button's blue";
    const Color4B highlight = at(768 + 200, firstRow + 40);
    EXPECT_NEAR(highlight.r, look.highlight.r, 6);
    EXPECT_NEAR(highlight.b, look.highlight.b, 6);
    EXPECT_GE(bestContrast(768 - 200, firstRow - 25, 768 + 40, firstRow + 25, highlight), 4.5)
        << "the best score on its band";
    const float thirdRow = firstRow - 2 * 118.0f;
    const Color4B card = at(768 + 100, thirdRow + 45);
    EXPECT_GE(bestContrast(768 + 300, thirdRow - 20, 768 + 560, thirdRow + 20, card), 4.5) << "a date";
}

TEST_P(PopupLookTest, Achievements)
{
    drawAndSave(PopupAchievements::create(sampleRecords()), "achievements");
    const PopupServiceCard::Look look = PopupServiceCard::lookFor(night);
    // 230 + 40 + 7 rows of 170 + 60 high: the first row's centre 405 above the screen's centre.
    const float firstRow = 1152.0f + 405.0f;
    const Color4B band = at(768 - 300, 1152 + 760 - 115);
    EXPECT_GT(band.g, band.r + 60) << "the title band in the achievements button's green";
    // Nice Player (done): its bar full in the colour of done things; Vexel Idol half full.
    const Color4B doneBar = at(768 + 500, firstRow - 42);
    EXPECT_NEAR(doneBar.g, look.done.g, 8);
    const float idolRow = firstRow - 2 * 170.0f;
    const Color4B filled = at(768 - 420 + 400, idolRow - 42);
    const Color4B empty = at(768 - 420 + 600, idolRow - 42);
    EXPECT_GT(filled.b, filled.r + 40) << "the half of the bar reached";
    EXPECT_NEAR(empty.r, look.track.r, 8) << "and the half still to go";
    const Color4B card = at(768, idolRow + 75);
    EXPECT_GE(bestContrast(768 - 420, idolRow + 5, 768 - 100, idolRow + 50, card), 4.5) << "a name";
}

TEST_P(PopupLookTest, Toast)
{
    drawAndSave(PopupPause::create(engine::Size(975, 975)), "toast");
    ASSERT_NE(Toast::show("Picture saved in ~/Bilder\nVexel 2027-01-02 14-03-22.png"), nullptr);
    for (int i = 0; i < 30; ++i) {
        _render->step(1.0f / 60.0f);
    }
    if (const char* folder = std::getenv("VEXEL_POPUP_SHOTS")) {
        EXPECT_TRUE(_render->frame().saveToFile(
            std::string(folder) + "/toast" + (night ? "_night" : "_day") + ".png", false));
    }
    const Color4B band = at(768 - 440, Toast::kBottomGap);
    EXPECT_LT(engine::test::luma709(band), 70.0) << "a dark band, day and night";
    EXPECT_GE(bestContrast(768 - 400, Toast::kBottomGap - 60, 768 + 400, Toast::kBottomGap + 60, band), 7.0)
        << "white text on it";
    const Color4B screen = at(768 - 440, Toast::kBottomGap + 200);
    EXPECT_GE(engine::test::contrastRatio(band, screen), night ? 1.5 : 2.0)
        << "the band stands out from the screen";
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, PopupLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& nightParam) {
                             return nightParam.param ? "Night" : "Day";
                         });

} // namespace
} // namespace popups::test
