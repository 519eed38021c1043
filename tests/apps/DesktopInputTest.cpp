// A game controller and a touch screen on a real game scene, driven by SDL's own events: a
// virtual controller plugged in (SDL_JoystickAttachVirtual) whose buttons and stick go through
// SdlInput and the launcher's controls into the same touches as the mouse, and synthetic finger
// events, each finger a touch of its own, with the game's blocker of a second finger in place.
// Last, the whole game in a real window (skipped without a display), played from the menu to a
// drop with a controller plugged in while it runs.
#include "DesktopControls.h"
#include "DesktopLauncher.h"
#include "GameSceneFixture.h"

#include "app/GameApplication.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/LandingPreview.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "menu/SceneMenu.h"
#include "platform/HostBridge.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/SceneInterface.h"
#include "support/EngineFixture.h"
#include "support/GameScreen.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"
#include "support/WindowDisplay.h"

#include "engine/gfx/SdlHandles.h"
#include "engine/io/FileUtils.h"
#include "engine/run/AppRunner.h"
#include "engine/run/SdlInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;
using gameplay_test::Offered;
using namespace engine::test;

// A game controller that exists only in this process, plugged in for as long as it lives.
class VirtualPad
{
public:
    VirtualPad() : _subsystem(SDL_INIT_GAMECONTROLLER)
    {
        if (!_subsystem.ok()) {
            return;
        }
        _device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        if (_device >= 0) {
            // A reference of our own, to move its buttons and stick.
            _stick = SDL_JoystickOpen(_device);
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool ok() const { return _stick != nullptr; }
    void button(SDL_GameControllerButton which, bool down)
    {
        SDL_JoystickSetVirtualButton(_stick, which, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis which, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(_stick, which, value);
    }
    void unplug()
    {
        if (_stick != nullptr) {
            SDL_JoystickClose(_stick);
            _stick = nullptr;
        }
        if (_device >= 0) {
            SDL_JoystickDetachVirtual(_device);
            _device = -1;
        }
    }

private:
    engine::sdl::SubsystemGuard _subsystem;
    int _device = -1;
    SDL_Joystick* _stick = nullptr;
};

// What the controls and the input need from a test, whichever way it brings up the game.
class PadDriver
{
public:
    // Everything SDL has queued goes through the input, then `frames` frames pass.
    void pump(int frames = 1)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            _input.translate(event);
        }
        for (int i = 0; i < frames; ++i) {
            stepFrames(1);
            _controls->onFrame();
        }
    }
    void press(SDL_GameControllerButton which)
    {
        _pad->button(which, true);
        pump();
        _pad->button(which, false);
        pump();
    }
    void seconds(float s) { pump(static_cast<int>(std::ceil(s / kFrameDt))); }
    // Presses the d-pad towards `target` from the highlighted button until it is highlighted.
    bool highlight(const engine::MenuItem* target)
    {
        for (int i = 0; i < 8; ++i) {
            const engine::MenuItem* now = _controls->getFocus().getHighlighted();
            if (now == target) {
                return true;
            }
            if (now == nullptr) {
                press(SDL_CONTROLLER_BUTTON_A);
                continue;
            }
            const Vec2 way = centre(target) - centre(now);
            press(std::fabs(way.x) > std::fabs(way.y)
                      ? (way.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                      : (way.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        }
        return _controls->getFocus().getHighlighted() == target;
    }
    static Vec2 centre(const engine::Node* node)
    {
        return node->convertToWorldSpace(
            Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    // The controller is plugged in before the input and the controls exist, and they go first.
    std::unique_ptr<VirtualPad> _pad = std::make_unique<VirtualPad>();
    engine::SdlInput _input;
    std::unique_ptr<DesktopControls> _controls;
};

// Every button of `root` that the d-pad reaches from `main`, the first one highlighted.
std::set<const engine::MenuItem*> reachable(engine::Node* root, engine::MenuItem* main)
{
    using Direction = ButtonFocus::Direction;
    std::set<const engine::MenuItem*> seen;
    std::vector<std::vector<Direction>> paths = {{}};
    while (!paths.empty()) {
        const std::vector<Direction> path = paths.back();
        paths.pop_back();
        ButtonFocus focus;
        focus.press(root, main);
        for (const Direction d : path) {
            focus.move(root, d);
        }
        if (!seen.insert(focus.getHighlighted()).second) {
            continue;
        }
        for (const Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
            paths.push_back(path);
            paths.back().push_back(d);
        }
    }
    return seen;
}

std::set<const engine::MenuItem*> allButtons(engine::Node* root)
{
    const std::vector<engine::MenuItem*> buttons = ButtonFocus::pressableButtons(*root);
    return {buttons.begin(), buttons.end()};
}

class DesktopInput : public GameSceneTest, public PadDriver
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_TRUE(loadGeneratedAtlas()) << "the generated atlas is missing; build the vexel_assets target";
        platform::setHostBridge(DesktopLauncher::makeHostBridge());
        ASSERT_TRUE(PopupManager::getInstance()->init()); // the overlay, and its blocker of a second finger
        ASSERT_NE(makeScene(), nullptr);
        scene()->setTag(SceneInterface::kMainLayerTag); // as the scene factory tags it
        _controls = std::make_unique<DesktopControls>();
        ASSERT_TRUE(_pad->ok()) << SDL_GetError();
        pump();
    }
    void TearDown() override
    {
        // The input lets go of the controller before SDL's controller subsystem ends.
        _pad->unplug();
        pump();
    }

    const KeyboardPlay& keyboard() const { return _controls->getKeyboard(); }

    static std::vector<BoardCell> sorted(std::vector<BoardCell> cells)
    {
        std::sort(cells.begin(), cells.end(),
                  [](const BoardCell& a, const BoardCell& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }

    // Steers the held block's first tile to `cell` with the d-pad.
    void steer(const BoardCell& cell)
    {
        for (int guard = 0; guard < 20 && keyboard().getAnchor().x != cell.x; ++guard) {
            press(keyboard().getAnchor().x < cell.x ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                    : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        }
        for (int guard = 0; guard < 20 && keyboard().getAnchor().y != cell.y; ++guard) {
            press(keyboard().getAnchor().y < cell.y ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                                    : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        }
    }

    // A finger event as SDL gives it: a position normalised to the window, (0, 0) at its top left.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, const Vec2& design)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = design.x / kDesignSize.width;
        e.tfinger.y = 1.0f - design.y / kDesignSize.height;
        return e;
    }
    // The mouse events SDL makes from the first finger.
    static SDL_Event touchMouse(Uint32 type, const Vec2& design)
    {
        SDL_Event e{};
        e.type = type;
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(design.x);
        e.button.y = static_cast<int>(kDesignSize.height - design.y);
        return e;
    }
    void send(const SDL_Event& event)
    {
        _input.translate(event);
        stepFrames(1);
    }
    // Slides a finger from `from` to `to` over four frames.
    void slide(SDL_FingerID id, const Vec2& from, const Vec2& to)
    {
        for (int i = 1; i <= 4; ++i) {
            send(finger(SDL_FINGERMOTION, id, from + (to - from) * (static_cast<float>(i) / 4.0f)));
        }
    }
};

TEST_F(DesktopInput, AVirtualControllerPicksMovesAndDropsAndIsLetGoWhenUnplugged)
{
    EXPECT_EQ(_input.openControllers(), 1);
    offer({{BlockType::Line3, 0.0f, TileType::Red}, {BlockType::Single}, {BlockType::Corner3}});
    BlockUI* line = offered(0);
    const int before = scene()->getScoreUI()->getScore();

    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); // the leftmost block on offer
    ASSERT_TRUE(keyboard().isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), line);
    // The stick pushed over moves one cell, however long it is held, and again once let go.
    const int startX = keyboard().getAnchor().x;
    _pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump(10);
    EXPECT_EQ(keyboard().getAnchor().x, startX + 1);
    _pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pump();
    _pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pump();
    _pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pump();
    EXPECT_EQ(keyboard().getAnchor().x, startX + 2);

    const BoardCell target{1, 8};
    steer(target);
    const std::vector<BoardCell> expected =
        ShapeTable::cellsCovered(line->getBlockType(), line->getRotation(), target);
    press(SDL_CONTROLLER_BUTTON_A);
    pump(30);
    EXPECT_FALSE(keyboard().isHolding());
    EXPECT_EQ(sorted(occupiedCells()), sorted(expected));
    EXPECT_EQ(scene()->getScoreUI()->getScore() - before, 3);

    _pad->unplug();
    pump();
    EXPECT_EQ(_input.openControllers(), 0);
}

TEST_F(DesktopInput, TheShoulderButtonsGoRoundTheBlocksOnOfferAndSwitchTheOneHeld)
{
    offer({{BlockType::Line3, 0.0f}, {BlockType::Single}, {BlockType::Corner3}});
    BlockUI* first = offered(0);
    BlockUI* second = offered(1);
    BlockUI* third = offered(2);

    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); // the rightmost
    EXPECT_EQ(tray()->getCurBlockSelected(), third);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const BoardCell moved = keyboard().getAnchor();

    // Right of the last is the first again; the one held flies home, the next comes on its cell.
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_TRUE(keyboard().isPickWaiting());
    seconds(0.5f);
    EXPECT_EQ(tray()->getCurBlockSelected(), first);
    EXPECT_EQ(keyboard().getAnchor(), moved);
    EXPECT_EQ(third->getPosition(), third->getMyInitDraggingPos());

    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    seconds(0.5f);
    EXPECT_EQ(tray()->getCurBlockSelected(), second);
    press(SDL_CONTROLLER_BUTTON_A);
    seconds(0.5f);
    ASSERT_EQ(tray()->getBlockList().size(), 2u);

    // With the middle one gone, left of nothing is the rightmost left, and left of it the first.
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(tray()->getCurBlockSelected(), third);
    press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    seconds(0.5f);
    EXPECT_EQ(tray()->getCurBlockSelected(), first);
    // B sends it home.
    press(SDL_CONTROLLER_BUTTON_B);
    seconds(0.5f);
    EXPECT_FALSE(keyboard().isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_EQ(first->getPosition(), first->getMyInitDraggingPos());
}

TEST_F(DesktopInput, YShowsThePlacementHintAsTheKeyboardsHDoes)
{
    offer({{BlockType::Square2}, {BlockType::Line5, 0.0f}, {BlockType::Line2}});
    LandingPreview* preview = board()->getLandingPreview();
    ASSERT_NE(preview, nullptr);
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(preview->isShowingHint());
    EXPECT_EQ(preview->getOutlinedCells().size(), 4u) << "the square, first on offer, fits";
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr) << "the block stays on the tray";
    seconds(1.2f);
    EXPECT_FALSE(preview->isShowingHint());
}

TEST_F(DesktopInput, StartPausesBOrStartResumeAndTheDpadAndAPressThePopupsButtons)
{
    offer({{BlockType::Line3, 0.0f}, {BlockType::Single}, {BlockType::Corner3}});
    // Start with a block in hand: it goes home, and the game pauses.
    press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    press(SDL_CONTROLLER_BUTTON_START);
    seconds(0.5f);
    EXPECT_FALSE(keyboard().isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    ASSERT_NE(currentPopup<PopupPause>(), nullptr);
    press(SDL_CONTROLLER_BUTTON_B);
    seconds(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    press(SDL_CONTROLLER_BUTTON_START);
    seconds(0.5f);
    ASSERT_NE(currentPopup<PopupPause>(), nullptr);
    press(SDL_CONTROLLER_BUTTON_START);
    seconds(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);

    // A first only shows the highlight, on resume; the d-pad moves it, A presses.
    press(SDL_CONTROLLER_BUTTON_START);
    seconds(0.5f);
    PopupPause* pause = currentPopup<PopupPause>();
    ASSERT_NE(pause, nullptr);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(currentPopup<PopupPause>(), pause);
    engine::MenuItem* resume = pause->getResumeButton();
    EXPECT_EQ(_controls->getFocus().getHighlighted(), resume);
    const FocusRing* ring = _controls->getFocus().getRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getParent(), pause);
    const Vec2 ringAtResume = ring->getChildren().front()->getPosition();
    // The mode button is left of resume; the ring goes with the highlight.
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(_controls->getFocus().getHighlighted(), pause->getModeButton());
    EXPECT_LT(ring->getChildren().front()->getPosition().x, ringAtResume.x);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT); // nothing further left: it stays
    EXPECT_EQ(_controls->getFocus().getHighlighted(), pause->getModeButton());
    EXPECT_EQ(reachable(pause, resume), allButtons(pause));
    EXPECT_EQ(allButtons(pause).size(), 6u);
    ASSERT_TRUE(highlight(pause->getHomeButton()));
    ASSERT_TRUE(highlight(resume));
    press(SDL_CONTROLLER_BUTTON_A);
    seconds(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    EXPECT_EQ(_controls->getFocus().getHighlighted(), nullptr);
    EXPECT_EQ(_controls->getFocus().getRing(), nullptr);
}

TEST_F(DesktopInput, TheEndGamePopupStaysForBAndStartAndItsReplayIsReachedWithTheDpad)
{
    offer({{BlockType::Square3}});
    std::vector<BoardCell> cells;
    for (int i = 1; i < BoardGrid::kCellCount; ++i) {
        cells.push_back(BoardGrid::cellOf(i));
    }
    occupy(cells);
    scene()->delayShowPopupEndGame();
    seconds(1.5f);
    PopupEndGame* end = currentPopup<PopupEndGame>();
    ASSERT_NE(end, nullptr);
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_START);
    seconds(0.5f);
    EXPECT_EQ(currentPopup<PopupEndGame>(), end);

    // The highlight starts on replay; the d-pad leaves it and comes back.
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(_controls->getFocus().getHighlighted(), end->getReplayButton());
    EXPECT_EQ(reachable(end, end->getReplayButton()), allButtons(end));
    ASSERT_TRUE(highlight(end->getHomeButton()));
    ASSERT_TRUE(highlight(end->getReplayButton()));
    press(SDL_CONTROLLER_BUTTON_A);
    seconds(1.0f);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    EXPECT_EQ(board()->getCountTileListInBoard(), 0);
}

TEST_F(DesktopInput, EachFingerIsATouchOfItsOwnAndASecondFingerReachesNothing)
{
    offer({{BlockType::Line3, 0.0f}, {BlockType::Single}, {BlockType::Corner3}});
    BlockUI* line = offered(0);
    BlockUI* single = offered(1);
    const Vec2 lineHome = homeOf(line);
    const Vec2 target = fingerFor(line, {2, 2});

    // The first finger, and SDL's mouse copy of it (ignored: one finger is one touch).
    send(finger(SDL_FINGERDOWN, 5001, lineHome));
    send(touchMouse(SDL_MOUSEBUTTONDOWN, lineHome));
    EXPECT_EQ(_input.touchIdForFinger(5001), 0);
    EXPECT_EQ(tray()->getCurBlockSelected(), line);
    slide(5001, lineHome, lineHome + Vec2(0, 300));

    // A second finger is touch 1: it picks nothing and moves nothing.
    send(finger(SDL_FINGERDOWN, 77, homeOf(single)));
    EXPECT_EQ(_input.touchIdForFinger(77), 1);
    const Vec2 held = line->getPosition();
    slide(77, homeOf(single), Vec2(200, 1800));
    EXPECT_EQ(tray()->getCurBlockSelected(), line);
    EXPECT_EQ(line->getPosition(), held);

    slide(5001, lineHome + Vec2(0, 300), target);
    stepSeconds(0.2f); // grown to full size
    send(finger(SDL_FINGERUP, 5001, target));
    send(touchMouse(SDL_MOUSEBUTTONUP, target));
    EXPECT_EQ(sorted(occupiedCells()), (std::vector<BoardCell>{{2, 2}, {3, 2}, {4, 2}}));
    stepSeconds(0.5f);
    EXPECT_EQ(single->getPosition(), single->getMyInitDraggingPos());

    // With the second finger still down, a new finger takes the lowest free number, 0, and plays.
    send(finger(SDL_FINGERDOWN, 9, homeOf(single)));
    EXPECT_EQ(_input.touchIdForFinger(9), 0);
    EXPECT_EQ(tray()->getCurBlockSelected(), single);
    slide(9, homeOf(single), fingerFor(single, {7, 7}));
    stepSeconds(0.2f);
    send(finger(SDL_FINGERUP, 9, fingerFor(single, {7, 7})));
    send(finger(SDL_FINGERUP, 77, Vec2(200, 1800)));
    EXPECT_EQ(sorted(occupiedCells()), (std::vector<BoardCell>{{2, 2}, {3, 2}, {4, 2}, {7, 7}}));
}

// From the start of the game as the desktop makes it: the menu's play pressed with A, then a
// block picked and dropped with the controller alone.
TEST(ControllerPlay, FromTheMenuAPressesPlayAndTheFirstDropLands)
{
    TempDataDir data;
    setUpHeadlessDirector();
    engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
    platform::setHostBridge(DesktopLauncher::makeHostBridge());
    GameApplication application;
    application.setSeed(3);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    PadDriver driver;
    ASSERT_TRUE(driver._pad->ok()) << SDL_GetError();
    driver._controls = std::make_unique<DesktopControls>();
    driver.seconds(1.0f);
    auto* menu = dynamic_cast<SceneMenu*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(SceneInterface::kMainLayerTag));
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(reachable(menu, menu->getPlayButton()), allButtons(menu));
    EXPECT_EQ(allButtons(menu).size(), 7u);
    driver.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(driver._controls->getFocus().getHighlighted(), menu->getPlayButton());
    driver.press(SDL_CONTROLLER_BUTTON_A);
    driver.seconds(2.0f);
    auto* game = dynamic_cast<SceneVexel*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(SceneInterface::kMainLayerTag));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(driver._controls->getFocus().getHighlighted(), nullptr);

    const BlockUI* block = game->getTray()->getBlockList().front();
    const size_t tiles = block->getTileList().size();
    driver.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(game->getTray()->getCurBlockSelected(), block);
    driver.press(SDL_CONTROLLER_BUTTON_A);
    driver.seconds(0.5f);
    EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), static_cast<int>(tiles));
    EXPECT_EQ(game->getScoreUI()->getScore(), static_cast<int>(tiles));
    driver._pad->unplug();
    driver.pump();
}

engine::Node* mainLayer()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running != nullptr ? running->getChildByTag(SceneInterface::kMainLayerTag) : nullptr;
}

// Steps of a script played one after another in a window run, each after every frame until it
// says it is done.
struct ScriptStep
{
    const char* name;
    std::function<bool()> done;
};

TEST(ControllerInAWindow, PluggedInWhileTheGameRunsItPlaysFromTheMenuToADrop)
{
    if (!windowDisplayAvailable()) {
        GTEST_SKIP() << "no display to open a window on";
    }
    TempDataDir data;
    engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
    GameApplication application;
    std::unique_ptr<DesktopControls> controls;
    std::unique_ptr<VirtualPad> pad;
    int held = 0; // frames the current button has been down
    SDL_GameControllerButton down = SDL_CONTROLLER_BUTTON_INVALID;
    int wait = 0;
    // Presses `button` for two frames, then waits `frames` more.
    const auto press = [&](SDL_GameControllerButton button, int frames = 2) {
        return [&, button, frames] {
            if (down == SDL_CONTROLLER_BUTTON_INVALID && wait == 0) {
                down = button;
                pad->button(button, true);
                held = 0;
                return false;
            }
            if (down != SDL_CONTROLLER_BUTTON_INVALID) {
                if (++held < 2) {
                    return false;
                }
                pad->button(down, false);
                down = SDL_CONTROLLER_BUTTON_INVALID;
                wait = frames;
                return false;
            }
            return --wait == 0;
        };
    };
    SceneVexel* game = nullptr;
    int frames = 0;
    const auto pause = [&frames](int count) {
        return [&frames, count, until = std::make_shared<int>(-1)] {
            if (*until < 0) {
                *until = frames + count;
            }
            return frames >= *until;
        };
    };
    const std::vector<ScriptStep> script = {
        {"plug in",
         [&] {
             pad = std::make_unique<VirtualPad>();
             return pad->ok();
         }},
        {"the menu", [&] { return dynamic_cast<SceneMenu*>(mainLayer()) != nullptr; }},
        {"A highlights play", press(SDL_CONTROLLER_BUTTON_A)},
        {"A presses it", press(SDL_CONTROLLER_BUTTON_A)},
        {"the game, its blocks in",
         [&] {
             game = dynamic_cast<SceneVexel*>(mainLayer());
             return game != nullptr && game->getTray()->canDetectBlock();
         }},
        {"settle", pause(30)},
        {"RB picks", press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
        {"down", press(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
        {"down", press(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
        {"left", press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, 10)},
        {"A drops", press(SDL_CONTROLLER_BUTTON_A, 45)},
        {"landed", [&] { return game->getBoard()->getCountTileListInBoard() > 0; }},
        {"unplug",
         [&] {
             pad->unplug();
             return true;
         }},
        {"let go", pause(2)},
    };
    size_t step = 0;
    engine::RunOptions options;
    options.windowWidth = 384;
    options.windowHeight = 576;
    options.screenshotPath = data.file("drop.png");
    options.onLaunch = [&] {
        keepLoadedLibrariesResident();
        platform::setHostBridge(DesktopLauncher::makeHostBridge());
        application.setSeed(3);
        ASSERT_TRUE(application.applicationDidFinishLaunching());
        controls = std::make_unique<DesktopControls>();
    };
    options.afterFrame = [&] {
        ++frames;
        controls->onFrame();
        if (step < script.size() && script[step].done()) {
            ++step;
        }
        if (step == script.size() || frames == 1200) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    EXPECT_EQ(engine::runApp(options), 0);
    ASSERT_EQ(step, script.size()) << "stuck at: " << (step < script.size() ? script[step].name : "");
    EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), game->getScoreUI()->getScore());
    engine::sdl::SurfacePtr shot(IMG_Load(options.screenshotPath.c_str()));
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 384);
    controls.reset();
    pad.reset();
}

} // namespace
