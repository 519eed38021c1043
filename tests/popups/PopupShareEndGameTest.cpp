// The share card: drawn off screen, written as a 1255 x 911 picture with alpha by a worker task,
// read back and shown; the share button only once the picture exists; exit back to a fresh
// end-game popup.
#include "PopupFixture.h"

#include "engine/gfx/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupDefault.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupShareEndGame.h"
#include "support/GameScreen.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace popups::test {
namespace {

class PopupShareEndGameTest : public PopupTest
{
protected:
    std::string picturePath() const { return _data->file(PopupShareEndGame::kFileName); }
    // Runs the frames that capture the card and hand the picture to the worker, waits for the
    // worker, and runs the frame whose start delivers its completion.
    void finishPicture()
    {
        stepSeconds(1.0f / 60.0f);
        engine::TaskPool::getInstance()->waitIdle();
        stepSeconds(1.0f / 60.0f);
    }
};

TEST_F(PopupShareEndGameTest, TheCardIsWrittenOffTheMainThreadWithAlphaAndShownWithAShareButton)
{
    const std::vector<DataTitleUp> board = {DataTitleUp(3, false, false, 0, 0, 0),
                                            DataTitleUp(6, false, false, 0, 9, 9)};
    PopupShareEndGame* popup = PopupShareEndGame::create(board);
    ASSERT_NE(popup, nullptr);
    PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    EXPECT_EQ(popup->getShareButton(), nullptr);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(picturePath()));

    finishPicture();
    ASSERT_NE(popup->getShareButton(), nullptr);
    EXPECT_NE(popup->getSaveThreadId(), std::thread::id());
    EXPECT_NE(popup->getSaveThreadId(), std::this_thread::get_id());

    engine::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(picturePath()));
    EXPECT_EQ(picture.getWidth(), 1255);
    EXPECT_EQ(picture.getHeight(), 911);
    EXPECT_EQ(picture.getPixel(627, 455).a, 255); // the card
    EXPECT_LT(picture.getPixel(0, 0).a, 255); // its rounded corner lets the background through

    // The share button sits on its tile 800 below the centre and asks the host to share.
    stepSeconds(0.2f);
    const engine::Vec2 share = centreOnScreen(popup->getShareButton());
    EXPECT_EQ(share, engine::Vec2(768, 1152 - 800));
    _host->clear();
    engine::test::tap(share);
    EXPECT_EQ(_host->callsTo("shareFB").size(), 1u);
}

// A frame target whose renderer is gone (a lost GL context): every capture through it fails.
class LostRendererBackend : public engine::RenderBackend
{
public:
    SDL_Renderer* getSdlRenderer() const override { return nullptr; }
    int getPixelWidth() const override { return 1; }
    int getPixelHeight() const override { return 1; }
    void beginFrame() override {}
    void present() override {}
    bool readPixels(engine::Image&) override { return false; }
    const std::string& getDescription() const override { return _description; }
    bool isSoftware() const override { return true; }

private:
    std::string _description = "lost";
};

TEST_F(PopupShareEndGameTest, ACardThatCannotBeDrawnIsNeitherSavedNorOfferedForSharing)
{
    engine::test::LogCapture log;
    PopupShareEndGame* popup = nullptr;
    {
        LostRendererBackend lost;
        engine::Renderer renderer(lost);
        renderer.install();
        popup = PopupShareEndGame::create({DataTitleUp(3, false, false, 0, 0, 0)});
    }
    ASSERT_NE(popup, nullptr);
    PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    finishPicture();
    stepSeconds(0.2f);

    EXPECT_EQ(popup->getShareButton(), nullptr) << "a blank picture offered for sharing";
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(picturePath()));
    EXPECT_TRUE(log.contains("share", "could not be drawn"));
    EXPECT_NE(popup->getExitButton(), nullptr) << "the way back stays";
}

TEST_F(PopupShareEndGameTest, ExitDropsTheQueueAndShowsAFreshEndGamePopupAtOnce)
{
    PopupShareEndGame* popup = PopupShareEndGame::create({});
    PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    PopupManager::getInstance()->showPopup(PopupDefault::create(engine::Size(975, 975)), PopupPriorityQueue);
    stepSeconds(0.2f);
    MenuItemSpriteEx* exit = popup->getExitButton();
    ASSERT_NE(exit, nullptr);
    const engine::Size size = exit->getContentSize();
    EXPECT_EQ(centreOnScreen(exit), engine::Vec2(1536 - size.width / 2, 2304 - size.height / 2));
    tapNode(exit);
    EXPECT_NE(engine::test::currentPopup<PopupEndGame>(), nullptr);
    EXPECT_TRUE(PopupManager::getInstance()->getQueue().empty());
    engine::TaskPool::getInstance()->waitIdle();
    stepSeconds(0.1f); // a completion for a closed popup finds it kept alive and does no harm
}

TEST_F(PopupShareEndGameTest, AnEmptyBoardGivesACardOfBackgroundTilesOnly)
{
    std::vector<DataTitleUp> seen;
    PopupShareEndGame::setTileFactory([&seen](const DataTitleUp& tile) {
        seen.push_back(tile);
        return engine::Node::create();
    });
    engine::RefPtr<engine::Node> empty(PopupShareEndGame::buildCard({}));
    EXPECT_EQ(seen.size(), 100u);
    for (const DataTitleUp& tile : seen) {
        EXPECT_EQ(tile.colorType, 0);
        EXPECT_EQ(tile.stage, PopupShareEndGame::kBackgroundTileState);
    }
    seen.clear();
    engine::RefPtr<engine::Node> one(PopupShareEndGame::buildCard({DataTitleUp(2, true, false, 0, 4, 5)}));
    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen.back().colorType, 2);
    EXPECT_EQ(seen.back().stage, PopupShareEndGame::kCardTileState);
    EXPECT_EQ(seen.back().posInBoardX, 4.0f);
    EXPECT_EQ(seen.back().posInBoardY, 5.0f);
    PopupShareEndGame::setTileFactory(nullptr);
}

} // namespace
} // namespace popups::test
