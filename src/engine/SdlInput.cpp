/*
 * Turns SDL events into touch and key calls on the director's dispatcher, with positions in design
 * coordinates. translate() is the entry point; its Result tells the caller about quitting,
 * resizing and moving to or from the background. The left mouse button and the fingers share one
 * range of touch ids, and the held ones are remembered so that later motion and release events
 * find their touch. Losing focus cancels whatever is still held.
 */
#include "engine/SdlInput.h"

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/View.h"

namespace engine {

namespace {

constexpr const char* kTag = "input";
// The mouse is always touch 0.
constexpr int kMouseTouchId = 0;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

// Keypad keys have their own SDL keycodes, so they are listed beside their main-keyboard twins.
// Anything not listed becomes Unknown, which translate() ignores.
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
    default:
        return KeyCode::Unknown;
    }
}

} // namespace

void SdlInput::setPixelRatio(float x, float y)
{
    // Zero or negative ratios fall back to 1. With a ratio of 2, mouse x 100 becomes frame x 200.
    _ratioX = x > 0.0f ? x : 1.0f;
    _ratioY = y > 0.0f ? y : 1.0f;
}

Vec2 SdlInput::mouseToDesign(int x, int y) const
{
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
    // SDL reports finger positions as fractions of the window: 0.5 on a frame 1080 wide becomes
    // 540. Without a view there is no size to scale by, and the fractions are returned as they
    // are.
    const Size frame = view->getFrameSize();
    return view->frameToDesign(Vec2(x * frame.width, y * frame.height));
}

int SdlInput::lowestFreeId() const
{
    // Ends because only finitely many ids are held. With the mouse down and fingers on 1 and 3,
    // the result is 2.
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
    // Touch ids start at 0, so -1 can stand for a finger that is not down.
    return found == _fingers.end() ? -1 : found->second.id;
}

void SdlInput::cancelAllTouches()
{
    if (_mouseDown) {
        // Cleared before dispatching, so code run by the cancel call already sees the mouse as up.
        _mouseDown = false;
        dispatcher()->handleTouchCancelled(kMouseTouchId, _mouseLast);
    }
    // The fingers are taken out first, so the loop walks a private copy that handlers cannot
    // disturb through _fingers. The clear() is needed because a moved-from map is not guaranteed
    // to be empty.
    const auto fingers = std::move(_fingers);
    _fingers.clear();
    for (const auto& finger : fingers) {
        dispatcher()->handleTouchCancelled(finger.second.id, finger.second.last);
    }
}

SdlInput::Result SdlInput::focus(bool gained)
{
    // Only a change of state counts. When a focus loss and a background event both arrive for one
    // switch, the second is ignored and the caller gets a single EnterBackground.
    if (gained == !_inBackground) {
        return Result::Ignored;
    }
    _inBackground = !gained;
    if (!gained) {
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
        switch (event.window.event) {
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
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also send mouse events made up from touches, marked SDL_TOUCH_MOUSEID; taking
        // them would report one finger as two touches.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _mouseDown) {
            return Result::Ignored;
        }
        // _mouseDown is false here, so only a finger can be holding id 0. The press is dropped,
        // and since _mouseDown stays false, its motion and release are ignored too.
        if (!_fingers.empty() && lowestFreeId() != kMouseTouchId) {
            // A finger already holds touch 0; the mouse waits until it is free.
            return Result::Ignored;
        }
        _mouseDown = true;
        _mouseLast = mouseToDesign(event.button.x, event.button.y);
        dispatcher()->handleTouchBegan(kMouseTouchId, _mouseLast);
        return Result::Handled;
    case SDL_MOUSEMOTION:
        // Movement with no button held is not a touch.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) {
            return Result::Ignored;
        }
        _mouseLast = mouseToDesign(event.motion.x, event.motion.y);
        dispatcher()->handleTouchMoved(kMouseTouchId, _mouseLast);
        return Result::Handled;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
            !_mouseDown) {
            return Result::Ignored;
        }
        _mouseDown = false;
        _mouseLast = mouseToDesign(event.button.x, event.button.y);
        dispatcher()->handleTouchEnded(kMouseTouchId, _mouseLast);
        return Result::Handled;
    case SDL_FINGERDOWN: {
        if (_fingers.count(event.tfinger.fingerId) != 0) {
            log::debug(kTag, "finger %lld down twice", static_cast<long long>(event.tfinger.fingerId));
            return Result::Ignored;
        }
        // The id is chosen before the finger is stored, so it does not count itself as taken. If
        // fingers hold 0 and 1 and the first lifts, the next one down gets 0 again.
        const Finger finger{lowestFreeId(), fingerToDesign(event.tfinger.x, event.tfinger.y)};
        _fingers[event.tfinger.fingerId] = finger;
        dispatcher()->handleTouchBegan(finger.id, finger.last);
        return Result::Handled;
    }
    case SDL_FINGERMOTION: {
        const auto found = _fingers.find(event.tfinger.fingerId);
        if (found == _fingers.end()) {
            return Result::Ignored;
        }
        found->second.last = fingerToDesign(event.tfinger.x, event.tfinger.y);
        dispatcher()->handleTouchMoved(found->second.id, found->second.last);
        return Result::Handled;
    }
    case SDL_FINGERUP: {
        const auto found = _fingers.find(event.tfinger.fingerId);
        if (found == _fingers.end()) {
            return Result::Ignored;
        }
        // Copied because erase() invalidates `found`. Erasing before the dispatch frees the id by
        // the time handlers run.
        const Finger finger{found->second.id, fingerToDesign(event.tfinger.x, event.tfinger.y)};
        _fingers.erase(found);
        dispatcher()->handleTouchEnded(finger.id, finger.last);
        return Result::Handled;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const KeyCode key = keyFor(event.key.keysym.sym);
        // Auto-repeat is dropped, so holding a key gives one press and, later, one release.
        if (key == KeyCode::Unknown || event.key.repeat != 0) {
            return Result::Ignored;
        }
        dispatcher()->dispatchKey(key, event.type == SDL_KEYDOWN);
        return Result::Handled;
    }
    default:
        return Result::Ignored;
    }
}

} // namespace engine
