// The share card: the final board and the score drawn off screen into a 1255 x 911 picture,
// saved with alpha as "savefile.png" in the writable directory on an engine worker task, then
// shown in the popup with a share button (the host shares) and an exit button that goes back to
// a fresh end-game popup (priority 1: the queue is dropped).
//
//   PopupManager::getInstance()->showPopup(PopupShareEndGame::create(boardTiles), PopupPriorityQueue);
//
// The card is captured on the first drawn frame after creation; until the worker has written
// the file only the exit button is there. The board's coloured tiles come as the records that a
// save makes (DataTitleUp: colour and cell); how a tile looks is asked of the tile factory,
// which the game installs so that the card shows its own tiles (the default draws the atlas
// tile frames).
#pragma once

#include "popups/PopupDefault.h"
#include "storage/DataTitleUp.h"

#include <functional>
#include <thread>
#include <vector>

namespace engine {
class EventListenerCustom;
class RenderTexture;
} // namespace engine

class PopupShareEndGame : public PopupDefault
{
public:
    static constexpr int kCardWidth = 1255;
    static constexpr int kCardHeight = 911;
    static constexpr const char* kFileName = "savefile.png";
    // The tile state of a tile copied into the card.
    static constexpr int32_t kCardTileState = 3;
    static constexpr int32_t kBackgroundTileState = -1;

    // A node showing the tile of the record, placed at its cell in board coordinates.
    using TileFactory = std::function<engine::Node*(const DataTitleUp& tile)>;
    static void setTileFactory(TileFactory factory);

    [[nodiscard]] static PopupShareEndGame* create(const std::vector<DataTitleUp>& tiles);
    ~PopupShareEndGame() override;
    using PopupDefault::init;
    [[nodiscard]] bool init(const std::vector<DataTitleUp>& tiles);
    void initUI(const std::vector<DataTitleUp>& tiles);

    void onBtnExit(engine::Ref* sender);
    void onBtnShare(engine::Ref* sender);

    MenuItemSpriteEx* getExitButton() const { return _btnExit; }
    // nullptr until the picture has been written.
    MenuItemSpriteEx* getShareButton() const { return _btnShare; }
    // The card as drawn off screen (kept for the capture only).
    [[nodiscard]] static engine::Node* buildCard(const std::vector<DataTitleUp>& tiles);
    // The thread that wrote the picture (for diagnostics); a default id until it is written.
    std::thread::id getSaveThreadId() const { return _saveThread; }

protected:
    PopupShareEndGame() = default;

private:
    void captureCard();
    void onPictureSaved(bool saved);

    MenuItemSpriteEx* _btnExit = nullptr;
    MenuItemSpriteEx* _btnShare = nullptr;
    engine::EventListenerCustom* _afterDrawListener = nullptr;
    engine::RenderTexture* _renderTexture = nullptr;
    std::thread::id _saveThread;
};
