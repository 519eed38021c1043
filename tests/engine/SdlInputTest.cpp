// SDL events to engine input: touches in design coordinates through the letterbox, finger
// numbering as a phone does it, touch-made mouse events ignored, keys, game controllers (a
// virtual one plugged in and out), the full screen key, focus and quit.
#include "engine/run/SdlInput.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

// Holds copied values, so an entry keeps what a touch looked like at the time of the event while
// the touch itself moves on.
struct Seen
{
    std::string phase;
    int id;
    Vec2 location;
};

// A 500 x 600 frame showing the 1536 x 2304 design area: scale 600 / 2304, bars of 50 pixels on
// the left and right.
class SdlInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view and its design size must be in place before the first event is translated,
        // since the touch positions expected below depend on both.
        _view = View::create("input", Size(500, 600));
        _view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(_view);

        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            _seen.push_back({"began", t->getId(), t->getLocation()});
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) {
            _seen.push_back({"moved", t->getId(), t->getLocation()});
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            _seen.push_back({"ended", t->getId(), t->getLocation()});
        };
        touches->onTouchCancelled = [this](Touch* t, Event*) {
            _seen.push_back({"cancelled", t->getId(), t->getLocation()});
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode key, Event*) { _keys.push_back({key, true}); };
        keys->onKeyReleased = [this](KeyCode key, Event*) { _keys.push_back({key, false}); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }

    // Positions are in window points with y growing downwards, as SDL reports them. `which` names
    // the mouse; SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        // The left button is reported as held in every motion made here, so whether a motion
        // counts as a touch must come from the presses the input has seen.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, so the default of 0.5 is
    // its middle, (768, 1152) in the design area.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x = 0.5f, float y = 0.5f)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event window(Uint8 what)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    // A `repeat` other than 0 marks a press that the system generates while the key is held.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // Here `which` is the button; the controller's id is fixed at 7, the default of `axis`, so
    // both act on the same controller.
    static SDL_Event button(Uint32 type, Uint8 which)
    {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 7;
        e.cbutton.button = which;
        return e;
    }
    static SDL_Event axis(Uint8 which, Sint16 value, SDL_JoystickID controller = 7)
    {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = controller;
        e.caxis.axis = which;
        e.caxis.value = value;
        return e;
    }
    // Everything SDL has queued goes through the input.
    void pump()
    {
        SDL_Event e;
        // Polling also makes SDL read its joysticks, which turns a virtual controller's new state
        // into events. The results of `translate` are dropped, so tests that use this look at the
        // recorded keys and open controllers.
        while (SDL_PollEvent(&e) != 0) {
            _input.translate(e);
        }
    }

    View* _view = nullptr;
    // Remembers fingers, sticks and focus from one event to the next, so the order of events
    // within a test matters. GoogleTest builds a new fixture, and with it a new input, for each
    // test.
    SdlInput _input;
    std::vector<Seen> _seen;
    // The flag is true for a press and false for a release.
    std::vector<std::pair<KeyCode, bool>> _keys;
};

TEST_F(SdlInputTest, MouseIsTouchZeroInDesignCoordinatesThroughTheLetterbox)
{
    // One pixel is 2304 / 600 = 3.84 design units, with x counted from the end of the left bar and
    // y from the bottom. So x 50 and y 600 give (0, 0).
    EXPECT_EQ(_input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 600)), SdlInput::Result::Handled);
    _input.translate(mouseMotion(250, 300));
    // (600 - 50) * 3.84 = 2112, beyond the design width of 1536: a touch that leaves the area is
    // neither clamped nor ended.
    _input.translate(mouseMotion(600, 300)); // over the bar on the right: still followed
    _input.translate(mouseButton(SDL_MOUSEBUTTONUP, 450, 0));
    // Motion with no button down is no touch.
    EXPECT_EQ(_input.translate(mouseMotion(100, 100)), SdlInput::Result::Ignored);

    ASSERT_EQ(_seen.size(), 4u);
    const Seen expected[] = {{"began", 0, {0, 0}},
                             {"moved", 0, {768, 1152}},
                             {"moved", 0, {2112, 1152}},
                             {"ended", 0, {1536, 2304}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(_seen[i].phase, expected[i].phase) << i;
        EXPECT_EQ(_seen[i].id, 0) << i;
        EXPECT_NEAR(_seen[i].location.x, expected[i].location.x, 0.01f) << i;
        EXPECT_NEAR(_seen[i].location.y, expected[i].location.y, 0.01f) << i;
    }
}

TEST_F(SdlInputTest, HiDpiRatioScalesMousePointsToPixels)
{
    _input.setPixelRatio(2.0f, 2.0f);
    // The ratio turns (125, 150) into pixel (250, 300), the middle of the frame, before the
    // letterbox is applied: 200 * 3.84 = 768 and 300 * 3.84 = 1152.
    _input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 125, 150));
    ASSERT_EQ(_seen.size(), 1u);
    EXPECT_NEAR(_seen[0].location.x, 768.0f, 0.01f);
    EXPECT_NEAR(_seen[0].location.y, 1152.0f, 0.01f);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAndOtherButtonsAreIgnored)
{
    // The same contact also arrives as finger events, so accepting its mouse copy would make two
    // touches out of one.
    EXPECT_EQ(_input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID)),
              SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(mouseMotion(120, 100, SDL_TOUCH_MOUSEID)), SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(mouseButton(SDL_MOUSEBUTTONUP, 120, 100, SDL_TOUCH_MOUSEID)),
              SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, 0, SDL_BUTTON_RIGHT)),
              SdlInput::Result::Ignored);
    // The finger behind the synthesised mouse events is the one touch.
    _input.translate(finger(SDL_FINGERDOWN, 9001));
    _input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 300, SDL_TOUCH_MOUSEID));
    _input.translate(finger(SDL_FINGERUP, 9001));
    // Two entries mean that the mouse copy in between left no trace. The location is the finger's:
    // 0.5 of 500 x 600 is pixel (250, 300).
    ASSERT_EQ(_seen.size(), 2u);
    EXPECT_EQ(_seen[0].phase, "began");
    EXPECT_EQ(_seen[1].phase, "ended");
    EXPECT_NEAR(_seen[0].location.x, 768.0f, 0.01f);
    EXPECT_NEAR(_seen[0].location.y, 1152.0f, 0.01f);
}

TEST_F(SdlInputTest, FingersAreNumberedLikeAPhoneNumbersItsPointers)
{
    const struct
    {
        Uint32 type;
        SDL_FingerID finger;
        int expectedId;
    } steps[] = {
        {SDL_FINGERDOWN, 1001, 0}, // first finger: 0
        {SDL_FINGERDOWN, 77, 1}, // second: 1
        {SDL_FINGERUP, 1001, 0}, // 0 is free again
        {SDL_FINGERDOWN, 5, 0}, // the lowest free number
        {SDL_FINGERDOWN, 123456789, 2}, {SDL_FINGERMOTION, 77, 1},
        {SDL_FINGERUP, 77, 1},          {SDL_FINGERUP, 5, 0},
        {SDL_FINGERUP, 123456789, 2},   {SDL_FINGERDOWN, 42, 0}, // nothing touches: 0 again
    };
    // The steps build on one another: each number depends on which fingers are still down from the
    // steps before.
    for (const auto& step : steps) {
        const size_t before = _seen.size();
        EXPECT_EQ(_input.translate(finger(step.type, step.finger)), SdlInput::Result::Handled);
        // Each step must reach the listener as exactly one touch event. A lifted finger still
        // reports its own number, so the number becomes free once the end has been delivered.
        ASSERT_EQ(_seen.size(), before + 1);
        EXPECT_EQ(_seen.back().id, step.expectedId) << "finger " << step.finger;
    }
    // Ends of fingers never seen going down are dropped.
    EXPECT_EQ(_input.translate(finger(SDL_FINGERUP, 999)), SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(finger(SDL_FINGERMOTION, 999)), SdlInput::Result::Ignored);
    // Finger 42 is still down from the last step and holds 0, while 77 has been lifted and has no
    // number, which reads as -1.
    EXPECT_EQ(_input.touchIdForFinger(42), 0);
    EXPECT_EQ(_input.touchIdForFinger(77), -1);
}

TEST_F(SdlInputTest, EscapeAndAndroidBackAreTheBackKey)
{
    // Both keys go through a full press and release, so four entries are expected. The repeat adds
    // none, and neither does the letter, which has no key code of its own here.
    _input.translate(key(SDL_KEYDOWN, SDLK_ESCAPE));
    _input.translate(key(SDL_KEYDOWN, SDLK_ESCAPE, 1)); // auto-repeat is not a new press
    _input.translate(key(SDL_KEYUP, SDLK_ESCAPE));
    _input.translate(key(SDL_KEYDOWN, SDLK_AC_BACK));
    _input.translate(key(SDL_KEYUP, SDLK_AC_BACK));
    EXPECT_EQ(_input.translate(key(SDL_KEYDOWN, SDLK_a)), SdlInput::Result::Ignored);
    const std::vector<std::pair<KeyCode, bool>> expected = {
        {KeyCode::Back, true}, {KeyCode::Back, false}, {KeyCode::Back, true}, {KeyCode::Back, false}};
    EXPECT_EQ(_keys, expected);
}

TEST_F(SdlInputTest, HIsAKeyOfItsOwn)
{
    EXPECT_EQ(_input.translate(key(SDL_KEYDOWN, SDLK_h)), SdlInput::Result::Handled);
    // The repeat is dropped for this key too, leaving one press and one release.
    _input.translate(key(SDL_KEYDOWN, SDLK_h, 1));
    _input.translate(key(SDL_KEYUP, SDLK_h));
    const std::vector<std::pair<KeyCode, bool>> expected = {{KeyCode::H, true}, {KeyCode::H, false}};
    EXPECT_EQ(_keys, expected);
}

TEST_F(SdlInputTest, F11AsksTheLoopForFullScreenAndTheGameNeverSeesIt)
{
    // The request comes back as the result of `translate`, so the caller has to act on it; no key
    // event is sent to the listeners.
    EXPECT_EQ(_input.translate(key(SDL_KEYDOWN, SDLK_F11)), SdlInput::Result::ToggleFullScreen);
    // Held down, the key repeats: one switch per press.
    EXPECT_EQ(_input.translate(key(SDL_KEYDOWN, SDLK_F11, 1)), SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(key(SDL_KEYUP, SDLK_F11)), SdlInput::Result::Ignored);
    EXPECT_TRUE(_keys.empty());
}

TEST_F(SdlInputTest, ControllerButtonsArriveAsKeysTheDpadAsTheArrowsBackAsTheBackKey)
{
    const std::pair<Uint8, KeyCode> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::ButtonA},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::ButtonB},
        {SDL_CONTROLLER_BUTTON_X, KeyCode::ButtonX},
        {SDL_CONTROLLER_BUTTON_Y, KeyCode::ButtonY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::ShoulderLeft},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::ShoulderRight},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Start},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
    };
    // Each button is pressed and released on its own with the list cleared before it, so a wrong
    // code shows up under the button that caused it.
    for (const auto& [sdlButton, code] : buttons) {
        SCOPED_TRACE(static_cast<int>(sdlButton));
        _keys.clear();
        EXPECT_EQ(_input.translate(button(SDL_CONTROLLERBUTTONDOWN, sdlButton)), SdlInput::Result::Handled);
        EXPECT_EQ(_input.translate(button(SDL_CONTROLLERBUTTONUP, sdlButton)), SdlInput::Result::Handled);
        const std::vector<std::pair<KeyCode, bool>> expected = {{code, true}, {code, false}};
        EXPECT_EQ(_keys, expected);
    }
    _keys.clear();
    // A button without a key code is reported as ignored and leaves the key list empty.
    EXPECT_EQ(_input.translate(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE)),
              SdlInput::Result::Ignored);
    EXPECT_TRUE(_keys.empty());
}

TEST_F(SdlInputTest, TheLeftStickIsAnArrowPushedPastHalfWayAndLetGoWithinTheDeadZone)
{
    const struct
    {
        Uint8 axis;
        Sint16 value;
        std::vector<std::pair<KeyCode, bool>> keys;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 6000, {}}, // resting slack
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, {{KeyCode::Right, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {}}, // held over: no repeat
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, {}}, // between: still pushed
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, {{KeyCode::Right, false}}},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {{KeyCode::Left, true}}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {{KeyCode::Left, false}, {KeyCode::Right, true}}},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {{KeyCode::Down, true}}}, // SDL's y points down
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, {{KeyCode::Down, false}, {KeyCode::Up, true}}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}}, // the right stick plays no part
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
    };
    // The stick's state carries over from step to step. A push needs more than about half of 32767
    // and a release needs a value near the centre, so 12000 changes nothing after 20000. The gap
    // keeps a stick hovering near one limit from sending a stream of presses and releases.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.axis) + " at " + std::to_string(step.value));
        _keys.clear();
        _input.translate(axis(step.axis, step.value));
        // A swing from one end to the other in a single event must give two keys, the old arrow's
        // release before the new one's press, so that opposite arrows are not held together.
        EXPECT_EQ(_keys, step.keys);
    }
    // Each controller's stick is its own.
    _keys.clear();
    // Controller 7 ended the steps with its stick still held to the right. If the state were
    // shared, Right would count as pressed already and controller 8 would send nothing.
    _input.translate(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 8));
    EXPECT_EQ(_keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Right, true}}));
}

TEST_F(SdlInputTest, AControllerPluggedInIsOpenedPlaysAndUnpluggedLetsItsStickGo)
{
    const sdl::SubsystemGuard controllers(SDL_INIT_GAMECONTROLLER);
    ASSERT_TRUE(controllers.ok()) << SDL_GetError();
    // The virtual device has the full set of axes and buttons and no hats, so SDL's own controller
    // constants can be used as indexes below. The call returns a device index, or a negative value
    // on failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The announcement of the new device is waiting in SDL's queue; passing it on is what makes
    // the input open the controller.
    pump();
    EXPECT_EQ(_input.openControllers(), 1);
    // SDL may announce it once more (the subsystem's start lists what is plugged in).
    SDL_Event again{};
    again.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device SDL puts the device index in `which`, not the instance id that later
    // events carry.
    again.cdevice.which = device;
    EXPECT_EQ(_input.translate(again), SdlInput::Result::Ignored);
    EXPECT_EQ(_input.openControllers(), 1);

    // SDL looks up an instance id among opened joysticks, so getting one here also confirms that
    // the input has opened the device and keeps it open.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    _keys.clear();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // SDL reads the virtual state when it is polled. Setting and clearing the button before a
    // single poll would leave no change to report, so each step is pumped by itself.
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    pump();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    const std::vector<std::pair<KeyCode, bool>> played = {
        {KeyCode::ButtonA, true}, {KeyCode::ButtonA, false}, {KeyCode::Left, true}};
    EXPECT_EQ(_keys, played);

    // Out with the stick still over to the left: the arrow is let go.
    _keys.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    // The detached stick sends no return to the centre, so the release has to come from the input
    // when it handles the removal. Without it the arrow would stay held.
    pump();
    EXPECT_EQ(_input.openControllers(), 0);
    EXPECT_EQ(_keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Left, false}}));
}

TEST_F(SdlInputTest, FocusChangesAndQuitComeBackToTheLoop)
{
    _input.translate(finger(SDL_FINGERDOWN, 3));
    // The finger went down first and owns number 0, so this press starts no touch. That is why two
    // entries are expected below, the finger's start and its cancellation, and not more.
    _input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)); // the finger holds 0: the mouse waits
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_FOCUS_LOST)), SdlInput::Result::EnterBackground);
    // The touch in progress will never end: it is cancelled.
    ASSERT_EQ(_seen.size(), 2u);
    EXPECT_EQ(_seen[1].phase, "cancelled");
    // The dispatcher must also have let go of the touch, not just told the listener that it was
    // cancelled.
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->activeTouchIds().empty());

    // The input remembers that it is in the background, so a repeated loss or gain of focus does
    // not make the loop pause or resume twice.
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_FOCUS_LOST)), SdlInput::Result::Ignored);
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_FOCUS_GAINED)), SdlInput::Result::EnterForeground);
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_FOCUS_GAINED)), SdlInput::Result::Ignored);
    SDL_Event appBackground{};
    appBackground.type = SDL_APP_WILLENTERBACKGROUND;
    // The focus was regained above, so this counts as a fresh change: the mobile event leads to
    // the same result as a window losing focus.
    EXPECT_EQ(_input.translate(appBackground), SdlInput::Result::EnterBackground);

    // The input is still in the background here, and closing, quitting and resizing are reported
    // all the same.
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_CLOSE)), SdlInput::Result::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(_input.translate(quit), SdlInput::Result::Quit);
    EXPECT_EQ(_input.translate(window(SDL_WINDOWEVENT_SIZE_CHANGED)), SdlInput::Result::Resized);
}

} // namespace
} // namespace engine::test
