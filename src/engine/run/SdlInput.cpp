/*
 * Turns SDL events into the engine's touches and key presses. translate() routes each event to a
 * helper, which either sends it straight to the director's EventDispatcher or returns a Result for
 * the caller to act on, such as Quit, Resized or EnterBackground. Mouse and fingers share one set
 * of small touch ids, and positions are converted to design points before they are stored or sent.
 * The state kept between events (mouse button, fingers down, stick directions, background flag) is
 * what filters out repeats and releases that have no matching press.
 */
#include "engine/run/SdlInput.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/View.h"

namespace engine {

namespace {

constexpr const char* kTag = "input";
// The mouse is always touch 0.
constexpr int kMouseTouchId = 0;
// The left stick counts as pushed past half way, and as let go once back within the dead zone
// most controllers need (their rest position wanders by up to a quarter).
constexpr int kStickPushed = 16384;
constexpr int kStickDeadZone = 8000;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// Several keys may share one code, so Escape and Android's back key are the same to the scene, as
// are the digits of the main row and the keypad. Unknown makes translateKey drop the event.
KeyCode keyFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_1:
    case SDLK_KP_1:
        return KeyCode::Digit1;
    case SDLK_2:
    case SDLK_KP_2:
        return KeyCode::Digit2;
    case SDLK_3:
    case SDLK_KP_3:
        return KeyCode::Digit3;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_h:
        return KeyCode::H;
    default:
        return KeyCode::Unknown;
    }
}

// The directional pad yields the same arrow codes as the keyboard and the left stick, so a
// listener cannot tell from the code which device sent it.
KeyCode keyForButton(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::ButtonA;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::ButtonB;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::ButtonX;
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::ButtonY;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::ShoulderLeft;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::ShoulderRight;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return KeyCode::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCode::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCode::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCode::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCode::Down;
    default:
        return KeyCode::Unknown;
    }
}

// Where a stick axis points now: past half way it points, within the dead zone it does not,
// and in between it keeps what it did, so a stick held near the threshold does not flicker.
int stickDirection(int value, int before)
{
    // Starting from 0, the values 12000, 17000, 12000, 7000 give 0, 1, 1, 0: the same 12000 reads
    // differently depending on the direction held before. A jump from one far side to the other
    // changes sign without passing through 0.
    if (value >= kStickPushed) {
        return 1;
    }
    if (value <= -kStickPushed) {
        return -1;
    }
    return value > -kStickDeadZone && value < kStickDeadZone ? 0 : before;
}

} // namespace

void SdlInput::setPixelRatio(float x, float y)
{
    // Zero, negative and NaN ratios all fail the comparison and become 1, so a bad ratio cannot
    // collapse or mirror the mouse position.
    _ratioX = x > 0.0f ? x : 1.0f;
    _ratioY = y > 0.0f ? y : 1.0f;
}

Vec2 SdlInput::mouseToDesign(int x, int y) const
{
    // SDL gives the mouse in window units, while the view takes frame pixels: with a ratio of 2, x
    // = 100 becomes 200. Without a view the frame pixels are returned as they are.
    const Vec2 frame(static_cast<float>(x) * _ratioX, static_cast<float>(y) * _ratioY);
    const View* view = Director::getInstance()->getOpenGLView();
    return view ? view->frameToDesign(frame) : frame;
}

Vec2 SdlInput::fingerToDesign(float x, float y) const
{
    const View* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        return Vec2(x, y);
    }
    const Size frame = view->getFrameSize();
    // SDL's finger positions are fractions of the window, so they scale by the frame size and need
    // no pixel ratio: (0.5, 0.25) on an 800 x 600 frame is (400, 150).
    return view->frameToDesign(Vec2(x * frame.width, y * frame.height));
}

int SdlInput::lowestFreeId() const
{
    // Ends because only finitely many ids are held. With the mouse on 0 and fingers on 1 and 2,
    // lifting the first finger frees 1, and the next finger down gets 1 again, not 3.
    for (int id = 0;; ++id) {
        bool used = _mouseDown && id == kMouseTouchId;
        for (const auto& finger : _fingers) {
            used = used || finger.second.id == id;
        }
        if (!used) {
            return id;
        }
    }
}

int SdlInput::touchIdForFinger(SDL_FingerID finger) const
{
    const auto found = _fingers.find(finger);
    // Ids in use start at 0, so -1 cannot be mistaken for a touch.
    return found == _fingers.end() ? -1 : found->second.id;
}

void SdlInput::cancelAllTouches()
{
    if (_mouseDown) {
        // Cleared before the dispatch, so the state already shows the mouse as up while handlers
        // run; the real button release that follows later is then ignored.
        _mouseDown = false;
        dispatcher()->handleTouchCancelled(kMouseTouchId, _mouseLast);
    }
    // The loop walks a local copy, so a handler that leads back into this object cannot disturb
    // the iteration. The clear() is needed because a moved-from container has no guaranteed
    // content.
    const auto fingers = std::move(_fingers);
    _fingers.clear();
    for (const auto& finger : fingers) {
        dispatcher()->handleTouchCancelled(finger.second.id, finger.second.last);
    }
}

SdlInput::Result SdlInput::focus(bool gained)
{
    // Going to the background can be announced twice, by the window losing focus and by the
    // application event. Only a change of state passes, so the caller gets one EnterBackground and
    // one EnterForeground per round trip.
    if (gained == !_inBackground) {
        return Result::Ignored;
    }
    _inBackground = !gained;
    if (!gained) {
        // Releases that happen while another window has the focus may not arrive here, so open
        // touches are ended now rather than left held down.
        cancelAllTouches();
    }
    return gained ? Result::EnterForeground : Result::EnterBackground;
}

SdlInput::Result SdlInput::translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return Result::Quit;
    case SDL_APP_WILLENTERBACKGROUND:
        return focus(false);
    case SDL_APP_DIDENTERFOREGROUND:
        return focus(true);
    case SDL_WINDOWEVENT:
        return translateWindow(event.window);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return translateMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
    case SDL_MOUSEMOTION:
        return translateMouseMotion(event.motion);
    case SDL_FINGERDOWN:
        return translateFingerDown(event.tfinger);
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return translateFingerMoveOrUp(event.tfinger, event.type == SDL_FINGERUP);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return translateKey(event.key, event.type == SDL_KEYDOWN);
    case SDL_CONTROLLERDEVICEADDED:
        // For an added controller SDL puts a device index in `which`; for a removed one, and in
        // button and axis events, it is the instance id. The two must not be mixed.
        return controllerAdded(event.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED:
        return controllerRemoved(event.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return translateControllerButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_CONTROLLERAXISMOTION:
        return translateControllerAxis(event.caxis);
    default:
        return Result::Ignored;
    }
}

SdlInput::Result SdlInput::translateWindow(const SDL_WindowEvent& window)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return focus(false);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return focus(true);
    case SDL_WINDOWEVENT_CLOSE:
        return Result::Quit;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Result::Resized;
    default:
        return Result::Ignored;
    }
}

SdlInput::Result SdlInput::translateMouseButton(const SDL_MouseButtonEvent& button, bool down)
{
    // SDL also synthesises mouse events from touches, which would count each finger twice.
    // Comparing _mouseDown with `down` drops the release of a press that was refused below, since
    // no touch began for it.
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT || _mouseDown == down) {
        return Result::Ignored;
    }
    if (down && !_fingers.empty() && lowestFreeId() != kMouseTouchId) {
        // A finger already holds touch 0; the mouse waits until it is free.
        return Result::Ignored;
    }
    _mouseDown = down;
    _mouseLast = mouseToDesign(button.x, button.y);
    if (down) {
        dispatcher()->handleTouchBegan(kMouseTouchId, _mouseLast);
    } else {
        dispatcher()->handleTouchEnded(kMouseTouchId, _mouseLast);
    }
    return Result::Handled;
}

SdlInput::Result SdlInput::translateMouseMotion(const SDL_MouseMotionEvent& motion)
{
    if (motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) {
        return Result::Ignored;
    }
    _mouseLast = mouseToDesign(motion.x, motion.y);
    dispatcher()->handleTouchMoved(kMouseTouchId, _mouseLast);
    return Result::Handled;
}

SdlInput::Result SdlInput::translateFingerDown(const SDL_TouchFingerEvent& touch)
{
    if (_fingers.count(touch.fingerId) != 0) {
        log::debug(kTag, "finger %lld down twice", static_cast<long long>(touch.fingerId));
        return Result::Ignored;
    }
    // The id is chosen before the finger enters the map, and stays with it until it lifts or is
    // cancelled.
    const Finger finger{lowestFreeId(), fingerToDesign(touch.x, touch.y)};
    _fingers[touch.fingerId] = finger;
    dispatcher()->handleTouchBegan(finger.id, finger.last);
    return Result::Handled;
}

SdlInput::Result SdlInput::translateFingerMoveOrUp(const SDL_TouchFingerEvent& touch, bool up)
{
    const auto found = _fingers.find(touch.fingerId);
    if (found == _fingers.end()) {
        return Result::Ignored;
    }
    found->second.last = fingerToDesign(touch.x, touch.y);
    // A copy, because erase() below destroys the entry. Erasing before the dispatch means the id
    // is already free when handlers see the touch end.
    const Finger finger = found->second;
    if (up) {
        _fingers.erase(found);
        dispatcher()->handleTouchEnded(finger.id, finger.last);
    } else {
        dispatcher()->handleTouchMoved(finger.id, finger.last);
    }
    return Result::Handled;
}

SdlInput::Result SdlInput::translateKey(const SDL_KeyboardEvent& key, bool down)
{
    // Checked ahead of everything else, so holding F11 toggles full screen once and a held key
    // sends a single press.
    if (key.repeat != 0) {
        return Result::Ignored;
    }
    if (key.keysym.sym == SDLK_F11) {
        return down ? Result::ToggleFullScreen : Result::Ignored;
    }
    const KeyCode code = keyFor(key.keysym.sym);
    if (code == KeyCode::Unknown) {
        return Result::Ignored;
    }
    dispatcher()->dispatchKey(code, down);
    return Result::Handled;
}

int SdlInput::openControllers() const
{
    int open = 0;
    for (const auto& controller : _controllers) {
        // An entry can exist without a handle, after a failed open or when an axis event came
        // first, so the map's size would count too many.
        open += controller.second.handle ? 1 : 0;
    }
    return open;
}

SdlInput::Result SdlInput::controllerAdded(int device)
{
    // The index is only good for opening the device; the instance id, negative on failure, is the
    // key that later events carry.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
    if (instance < 0) {
        return Result::Ignored;
    }
    Controller& controller = _controllers[instance];
    if (controller.handle) {
        // SDL announces the controllers present at its start, which may include one just seen.
        return Result::Ignored;
    }
    controller.handle.reset(SDL_GameControllerOpen(device));
    if (!controller.handle) {
        log::warn(kTag, "cannot open the game controller %d: %s", device, SDL_GetError());
        return Result::Ignored;
    }
    const char* name = SDL_GameControllerName(controller.handle.get());
    log::info(kTag, "game controller connected: %s", name ? name : "(no name)");
    return Result::Handled;
}

SdlInput::Result SdlInput::controllerRemoved(SDL_JoystickID instance)
{
    const auto found = _controllers.find(instance);
    if (found == _controllers.end()) {
        return Result::Ignored;
    }
    // A stick held over to one side when the cable came out is let go.
    const Controller& gone = found->second;
    // Must run before the erase below, as `gone` refers into the map and holds the only record of
    // which arrow is still pressed.
    if (gone.stickX != 0) {
        dispatcher()->dispatchKey(gone.stickX < 0 ? KeyCode::Left : KeyCode::Right, false);
    }
    if (gone.stickY != 0) {
        dispatcher()->dispatchKey(gone.stickY < 0 ? KeyCode::Up : KeyCode::Down, false);
    }
    if (gone.handle) {
        log::info(kTag, "game controller disconnected");
    }
    _controllers.erase(found);
    return Result::Handled;
}

SdlInput::Result SdlInput::translateControllerButton(const SDL_ControllerButtonEvent& button, bool down)
{
    const KeyCode code = keyForButton(button.button);
    if (code == KeyCode::Unknown) {
        return Result::Ignored;
    }
    dispatcher()->dispatchKey(code, down);
    return Result::Handled;
}

SdlInput::Result SdlInput::translateControllerAxis(const SDL_ControllerAxisEvent& axis)
{
    const bool across = axis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!across && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return Result::Ignored;
    }
    Controller& controller = _controllers[axis.which];
    // A reference, so the assignment further down updates the stored direction of whichever axis
    // moved.
    int& direction = across ? controller.stickX : controller.stickY;
    const int now = stickDirection(axis.value, direction);
    // Axis events arrive for every small movement; only a change of direction becomes a key event.
    if (now == direction) {
        return Result::Ignored;
    }
    // SDL's y axis points down, as the screen's does.
    const KeyCode negative = across ? KeyCode::Left : KeyCode::Up;
    const KeyCode positive = across ? KeyCode::Right : KeyCode::Down;
    // The old direction is released before the new one is pressed. A stick flung from right to
    // left (1 to -1) sends Right up, then Left down, so opposite arrows are not held together by
    // one stick.
    if (direction != 0) {
        dispatcher()->dispatchKey(direction < 0 ? negative : positive, false);
    }
    direction = now;
    if (now != 0) {
        dispatcher()->dispatchKey(now < 0 ? negative : positive, true);
    }
    return Result::Handled;
}

} // namespace engine
