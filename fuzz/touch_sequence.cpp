// Random touch sequences on a fresh game scene: presses, moves, releases and cancels of up to
// four fingers, between frame steps of any length, so blocks are flicked, dragged, caught in
// flight, let go during their zoom or their flight home, and dropped on lines that clear. After
// every event the board must hold one tile per cell, on cells marked taken, and as many taken
// cells as tiles.
//
// Input: a list of events. Each starts with a byte: its low three bits say what (0 press,
// 1 move, 2 release, 3 cancel, 4 to 7 frames), the next two which finger. A touch is followed by
// three bytes that place it: near a slot of the tray, relative to the finger's last position
// (by whole points or by fractions of one, for edges of cells), or anywhere on the screen. A
// frame event is followed by one byte: how many frames of 1/60 s (or, with its top bit, of a
// random length up to 0.3 s) to step.
#include "FuzzSupport.h"

#include "GameSceneFixture.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/PopupManager.h"
#include "support/EngineFixture.h"

#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kFingers = 4;
constexpr size_t kMaxEvents = 600;
constexpr int kFramesPerInputStart = 61; // the first deal flies in

struct Input
{
    const uint8_t* data;
    size_t size;

    bool empty() const { return size == 0; }
    uint8_t next()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
};

// Where the next touch of `finger` goes, from three bytes of the input.
engine::Vec2 placeTouch(Input& input, const engine::Vec2& last, const ThreeBlockUI* tray)
{
    const uint8_t mode = input.next();
    const auto a = static_cast<int8_t>(input.next());
    const auto b = static_cast<int8_t>(input.next());
    const engine::Size& design = engine::test::kDesignSize;
    switch (mode % 4) {
    case 0: {
        // Near a slot of the tray, where blocks are picked.
        const engine::Vec2 slot = tray->convertToWorldSpace(ThreeBlockUI::slotPosition((mode >> 2) % 3));
        return slot + engine::Vec2(static_cast<float>(a), static_cast<float>(b));
    }
    case 1:
        return last + engine::Vec2(static_cast<float>(a) * 2.0f, static_cast<float>(b) * 2.0f);
    case 2:
        // Fractions of a point: a probe point brought onto the edge of a cell.
        return last + engine::Vec2(static_cast<float>(a) / 64.0f, static_cast<float>(b) / 64.0f);
    default:
        return engine::Vec2(static_cast<float>(static_cast<uint8_t>(a)) / 255.0f * design.width,
                            static_cast<float>(static_cast<uint8_t>(b)) / 255.0f * design.height);
    }
}

// The board's rule: one tile per cell, each on a cell marked taken, as many taken cells as
// tiles.
void checkBoard(const SceneVexel* scene)
{
    const BoardUI* board = scene->getBoard();
    std::array<bool, BoardGrid::kCellCount> seen{};
    for (const TileUI* tile : board->getTileListInBoard()) {
        const engine::Vec2& at = tile->getPosInBoard();
        if (!(at.x >= 0.0f && at.x < BoardGrid::kSide && at.y >= 0.0f && at.y < BoardGrid::kSide)) {
            vexel_fuzz::fail("a tile on the board lies outside its cells");
        }
        const int index = BoardGrid::indexOf({static_cast<int>(at.x), static_cast<int>(at.y)});
        if (seen[static_cast<size_t>(index)]) {
            vexel_fuzz::fail("two tiles lie on one cell");
        }
        seen[static_cast<size_t>(index)] = true;
        if (board->isAvailableAtIndex(index)) {
            vexel_fuzz::fail("a tile lies on a cell marked free");
        }
    }
    if (board->getGrid().countOccupied() != board->getCountTileListInBoard()) {
        vexel_fuzz::fail("the cells taken differ from the tiles on the board");
    }
}

void endEveryTouch()
{
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const int id : dispatcher->activeTouchIds()) {
        dispatcher->handleTouchCancelled(id, engine::Vec2::ZERO);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        vexel_fuzz::dataDir();
        engine::test::setUpHeadlessDirector();
        engine::test::runEmptyScene();
        engine::test::stepFrames(1);
        gameplay_test::registerStandInFrames();
        return true;
    }();
    (void)ready;
    // Every input plays the same fresh game: same deal, same colours, no popup, no saved game.
    PopupManager::getInstance()->cancelAll(false);
    gameplay_test::forgetStoredState();
    engine::random::seedC(1);
    engine::random::shuffleGenerator() = std::mt19937();

    SceneVexel* scene = SceneVexel::create();
    if (scene == nullptr) {
        return 0;
    }
    engine::Director::getInstance()->getRunningScene()->addChild(scene);
    engine::test::stepFrames(kFramesPerInputStart);
    checkBoard(scene);

    Input input{data, size};
    std::array<engine::Vec2, kFingers> last{};
    last.fill(scene->getTray()->convertToWorldSpace(ThreeBlockUI::slotPosition(1)));
    for (size_t event = 0; event < kMaxEvents && !input.empty(); ++event) {
        const uint8_t head = input.next();
        const int what = head & 7;
        const int finger = (head >> 3) % kFingers;
        if (what >= 4) {
            const uint8_t count = input.next();
            if ((count & 0x80) != 0) {
                engine::test::stepFrames(1, static_cast<float>(count & 0x7f) / 127.0f * 0.3f);
            } else {
                engine::test::stepFrames(count % 32);
            }
        } else {
            const engine::Vec2 at = placeTouch(input, last[static_cast<size_t>(finger)], scene->getTray());
            last[static_cast<size_t>(finger)] = at;
            switch (what) {
            case 0:
                engine::test::touchBegan(finger, at);
                break;
            case 1:
                engine::test::touchMoved(finger, at);
                break;
            case 2:
                engine::test::touchEnded(finger, at);
                break;
            default:
                engine::test::touchCancelled(finger, at);
                break;
            }
        }
        checkBoard(scene);
    }
    endEveryTouch();
    // The waves and flights that the last events started run to their end.
    engine::test::stepFrames(60);
    checkBoard(scene);
    scene->removeFromParent();
    PopupManager::getInstance()->cancelAll(false);
    engine::test::stepFrames(1);
    return 0;
}
