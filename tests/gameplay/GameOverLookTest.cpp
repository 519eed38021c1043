// The end of a game as a player sees it on a 768 x 1152 screen, drawn headless with the
// generated atlas and fonts over the real game scene: the end-game header (legible text, nothing
// of the game screen showing through it, "New best!" when the game beat the best from before
// it), the view button while it is held, the picture that a screenshot shares, and the snow by
// day and at night. With VEXEL_LOOK_SHOTS set to a folder the frames are saved there too.
#include "SceneLookFixture.h"

#include "gameplay/BlockType.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "shell/LayerSnowFlake.h"
#include "storage/DataBlockUI.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/UserData.h"
#include "support/Contrast.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::test::contrastRatio;

constexpr double kTextContrast = 4.5;

class GameOverLook : public gameplay_test::SceneLookTest
{
protected:
    GameOverLook() : SceneLookTest(768, 1152) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneLookTest::SetUp());
        _host = &platform::test::RecordingHostBridge::install();
        _host->setAnswer("isRewardVideoLoaded", false);
        Setting::getInstance()->setEnableNightMode(false);
        Setting::getInstance()->setSnowOn(false);
        ASSERT_TRUE(PopupManager::getInstance()->init());
    }
    void TearDown() override
    {
        PopupManager::getInstance()->cancelAll(false);
        steps(1);
        Setting::getInstance()->setEnableNightMode(false);
    }

    // The game scene, with `best` as the best score from before the game.
    void makeScene(int best)
    {
        GameData::getInstance()->getUserData()->scynHightScore(best);
        showScene();
    }

    // The game ends with `score`: every cell but one taken, a Square3 on offer.
    PopupEndGame* endTheGame(int score)
    {
        _scene->getScoreUI()->updateScore(score);
        const Vec2 slot = ThreeBlockUI::slotPosition(0);
        DataBlockUI square(static_cast<int32_t>(BlockType::Square3), static_cast<int32_t>(TileType::Red), 0,
                           slot.x, slot.y, 0.0f);
        _scene->getTray()->loadkStateAllBlocks({&square});
        BoardUI* board = _scene->getBoard();
        for (int i = 1; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            board->ve1TileTaiViTri(i, Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)),
                                   static_cast<TileType>(1 + i % 8));
            board->setAvailableAtIndex(i, false);
        }
        _scene->delayShowPopupEndGame();
        steps(90);
        return PopupEndGame::getLivePopup();
    }

    Color4B at(const Vec2& design) const { return _render->pixelAtDesign(design); }

    static engine::Rect screenBox(const engine::Node* node)
    {
        return node->getNodeToWorldTransform().applyToRect(engine::Rect(Vec2::ZERO, node->getContentSize()));
    }

    // The best contrast between the label's glyphs and what lies around it: the ink is the
    // pixel of the label's box farthest from the colour just left of the box, and it must stand
    // out from every point of a ring around the box.
    double textContrast(const engine::Label* label) const
    {
        const engine::Rect box = screenBox(label);
        const Color4B behind = at(Vec2(box.getMinX() - 12.0f, box.getMidY()));
        Color4B ink = behind;
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1.0f) {
            for (float x = box.getMinX(); x < box.getMaxX(); x += 1.0f) {
                const Color4B p = at(Vec2(x, y));
                if (contrastRatio(p, behind) > contrastRatio(ink, behind)) {
                    ink = p;
                }
            }
        }
        double worst = 21.0;
        for (const Vec2& around :
             {Vec2(box.getMinX() - 12.0f, box.getMidY()), Vec2(box.getMaxX() + 12.0f, box.getMidY()),
              Vec2(box.getMidX(), box.getMinY() - 6.0f), Vec2(box.getMidX(), box.getMaxY() + 6.0f),
              Vec2(box.getMinX() - 12.0f, box.getMinY() - 6.0f),
              Vec2(box.getMaxX() + 12.0f, box.getMaxY() + 6.0f)}) {
            worst = std::min(worst, contrastRatio(ink, at(around)));
        }
        return worst;
    }

    void keepFrame(const std::string& name) const
    {
        if (const char* folder = std::getenv("VEXEL_LOOK_SHOTS")) {
            EXPECT_TRUE(_render->frame().saveToFile(std::string(folder) + "/" + name + ".png", false));
        }
    }

    platform::test::RecordingHostBridge* _host = nullptr;
};

// By day and at night: the score, "New best!" and "No move left" stand out at least 4.5 : 1 from
// what lies around them; the header hides the game's own trophy and numbers behind it; the
// score is large; the last line keeps clear of the tiles below the header.
TEST_F(GameOverLook, TheHeaderIsLegibleAndHidesTheGameScreen)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        makeScene(500);
        setNight(night);
        ScoreUI* scoreUI = _scene->getScoreUI();
        const engine::Rect gameScore = screenBox(scoreUI->getScoreLabel());
        const engine::Rect gameBest = screenBox(scoreUI->getBestLabel());
        PopupEndGame* popup = endTheGame(1234);
        ASSERT_NE(popup, nullptr);
        keepFrame(std::string("endgame-") + (night ? "night" : "day"));

        ASSERT_NE(popup->getScoreLabel(), nullptr);
        ASSERT_NE(popup->getNoMoveLabel(), nullptr);
        EXPECT_NE(popup->getNewBestLabel(), nullptr) << "1234 beat the best of 500";
        for (const engine::Label* label :
             {popup->getScoreLabel(), popup->getNewBestLabel(), popup->getNoMoveLabel()}) {
            if (label == nullptr) {
                continue;
            }
            SCOPED_TRACE(label->getString());
            const double contrast = textContrast(label);
            std::printf("%s %s: %.1f : 1\n", night ? "night" : "day", label->getString().c_str(), contrast);
            EXPECT_GE(contrast, kTextContrast);
        }
        EXPECT_GE(screenBox(popup->getScoreLabel()).size.height, 100.0f) << "the score is small";

        // Where the game shows its score and best, the header is plain.
        const Color4B header = at(Vec2(40.0f, gameScore.getMidY()));
        for (const Vec2& hidden :
             {Vec2(gameScore.getMidX(), gameScore.getMidY()), Vec2(gameBest.getMidX(), gameBest.getMidY()),
              Vec2(768.0f, 2304.0f - 20.0f)}) {
            const Color4B p = at(hidden);
            EXPECT_LE(std::abs(p.r - header.r) + std::abs(p.g - header.g) + std::abs(p.b - header.b), 6)
                << "the game screen shows through at " << hidden.x << ", " << hidden.y;
        }
        // The last line lies inside the header, well above the popup's tiles.
        const engine::Rect noMove = screenBox(popup->getNoMoveLabel());
        const engine::Rect header9 = screenBox(popup->getHeader());
        EXPECT_GE(noMove.getMinY(), header9.getMinY());
        EXPECT_GE(noMove.getMinY() - 1152.0f, 487.5f + 30.0f) << "the last line crowds the tiles";

        // During the game the best label kept the best from before it.
        EXPECT_EQ(scoreUI->getBestLabel()->getString(), "500");
        PopupManager::getInstance()->cancelAll(false);
        steps(2);
    }
}

TEST_F(GameOverLook, NoNewBestWhenTheGameDidNotBeatTheBest)
{
    makeScene(500);
    PopupEndGame* popup = endTheGame(120);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getNewBestLabel(), nullptr);
    ASSERT_NE(popup->getNoMoveLabel(), nullptr);
    EXPECT_GE(textContrast(popup->getNoMoveLabel()), kTextContrast);
}

// While the view button is held the panel and the dimming are gone and the button lies over
// the bare screen: its eye stands out from the button, and the button from the screen, by day
// and at night.
TEST_F(GameOverLook, TheHeldViewButtonStandsOutByDayAndAtNight)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        makeScene(0);
        setNight(night);
        PopupEndGame* popup = endTheGame(40);
        ASSERT_NE(popup, nullptr);
        MenuItemSpriteEx* view = popup->getViewButton();
        ASSERT_NE(view, nullptr);
        const engine::Rect box = screenBox(view);
        const Vec2 centre(box.getMidX(), box.getMidY());
        engine::test::touchBegan(centre);
        steps(2);
        keepFrame(std::string("view-held-") + (night ? "night" : "day"));
        ASSERT_FALSE(popup->getPopupNode()->isVisible()) << "the panel is not hidden";
        const Color4B screen = at(Vec2(box.getMinX() - 20.0f, box.getMidY()));
        const Color4B pupil = at(centre);
        double button = 1.0;
        for (float x = box.getMinX(); x < box.getMaxX(); x += 2.0f) {
            button = std::max(button, contrastRatio(at(Vec2(x, box.getMidY())), screen));
        }
        // The disc between the eye's corner and the button's rim.
        const Color4B disc = at(centre + Vec2(-75.0f, 0.0f));
        std::printf("%s: eye on its button %.1f : 1, button on the screen %.1f : 1\n",
                    night ? "night" : "day", contrastRatio(pupil, disc), button);
        EXPECT_GE(contrastRatio(pupil, disc), kTextContrast);
        EXPECT_GE(button, kTextContrast);
        engine::test::touchEnded(centre);
        steps(2);
        EXPECT_TRUE(popup->getPopupNode()->isVisible());
        PopupManager::getInstance()->cancelAll(false);
        steps(2);
    }
}

// The picture a screenshot shares holds the whole "Download here: ..." line, inside its edges,
// by day and at night.
TEST_F(GameOverLook, TheSharedPictureHoldsTheWholeDownloadLine)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        makeScene(0);
        setNight(night);
        _scene->screenShot(nullptr);
        steps(2);
        engine::Image picture;
        ASSERT_TRUE(picture.initWithImageFile(_data.file("savefile1.png")));
        if (const char* folder = std::getenv("VEXEL_LOOK_SHOTS")) {
            EXPECT_TRUE(picture.saveToFile(
                std::string(folder) + "/shared-picture-" + (night ? "night" : "day") + ".png", false));
        }
        // The line's rows: the bottom of the picture up to the lowest tray-free content.
        const Color4B ground = picture.getPixel(picture.getWidth() / 2, picture.getHeight() - 2);
        int first = picture.getWidth();
        int last = -1;
        int ink = 0;
        for (int y = picture.getHeight() - 200; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                if (contrastRatio(picture.getPixel(x, y), ground) >= 3.0) {
                    ++ink;
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        std::printf("%s: the line's ink spans x %d to %d of %d\n", night ? "night" : "day", first, last,
                    picture.getWidth());
        EXPECT_GT(ink, 500) << "no line in the picture";
        const int margin = picture.getWidth() / 50;
        EXPECT_GE(first, margin) << "cut at the left";
        EXPECT_LE(last, picture.getWidth() - 1 - margin) << "cut at the right";
        const engine::Label* line = _scene->getShareLabel();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isVisible()) << "the line shows on screen after the capture";
    }
}

// Snow falls in a light grey-blue by day, so that it shows on the white background, and in
// white at night.
TEST_F(GameOverLook, SnowShowsOnTheDayBackgroundAndIsWhiteAtNight)
{
    Setting::getInstance()->setSnowOn(true);
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        makeScene(0);
        setNight(night);
        _scene->getSnowLayer()->selfShow();
        steps(600);
        keepFrame(std::string("snow-") + (night ? "night" : "day"));
        const engine::Image withSnow = _render->frame();
        _scene->getSnowLayer()->setVisible(false);
        _render->step(0.0f);
        const engine::Image without = _render->frame();
        int flakePixels = 0;
        int seen = 0;
        int white = 0;
        for (int y = 0; y < without.getHeight(); ++y) {
            for (int x = 0; x < without.getWidth(); ++x) {
                const Color4B under = without.getPixel(x, y);
                const Color4B p = withSnow.getPixel(x, y);
                const bool plainBackground = night ? engine::test::luma709(under) < 30.0
                                                   : std::min({under.r, under.g, under.b}) >= 250;
                if (!plainBackground || (p.r == under.r && p.g == under.g && p.b == under.b)) {
                    continue;
                }
                ++flakePixels;
                seen += contrastRatio(p, under) >= 2.0;
                white += std::min({p.r, p.g, p.b}) >= 230;
            }
        }
        std::printf("%s: %d flake pixels over the plain background, %d at 2 : 1 or more, %d white\n",
                    night ? "night" : "day", flakePixels, seen, white);
        EXPECT_GT(seen, 300) << "the flakes do not show";
        if (night) {
            EXPECT_GT(white, 100) << "the flakes are not white at night";
        }
        _scene->getSnowLayer()->setVisible(true);
    }
    Setting::getInstance()->setSnowOn(false);
}

} // namespace
