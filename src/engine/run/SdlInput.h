// Turns SDL events into the engine's input: the mouse as touch 0 and fingers as touches in
// design coordinates (through the View's letterbox), the Escape and Android back keys as the
// back key, game controllers' buttons as keys, and focus changes, quit requests and the full
// screen key (F11) as results for the run loop.
//
// Fingers are numbered as a phone numbers its pointers: the first finger down while nothing
// else touches is 0, each further finger takes the lowest free number, and a lifted finger's
// number is free again. SDL's raw finger ids are never shown to the game. Mouse events that SDL
// synthesises from touches are ignored, so one finger is never two touches. Losing focus
// cancels the touches in progress, since their ends will never arrive.
//
// Game controllers are opened as SDL announces them (at the start of the game controller
// subsystem, and whenever one is plugged in) and closed when they go. As on Android, the d-pad
// is the arrow keys and the back (select) button the back key; the left stick pushed past half
// way is the arrow key of that side, let go again once it is back within the dead zone (no
// repeat: a cell per push). A, B, X, Y, the shoulder buttons and Start have keys of their own.
//
// Touches go to the director's event dispatcher. translate() may be called directly with
// synthetic events (tests). Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/gfx/SdlHandles.h"

#include <SDL2/SDL.h>

#include <map>
#include <vector>

namespace engine {

class SdlInput
{
public:
    enum class Result
    {
        Ignored,
        Handled,
        Quit,
        EnterBackground,
        EnterForeground,
        Resized,
        ToggleFullScreen,
    };

    // Screen points to frame pixels for mouse positions (the window's HiDPI ratio).
    void setPixelRatio(float x, float y);
    Result translate(const SDL_Event& event);
    // Ends every touch in progress as cancelled.
    void cancelAllTouches();
    // The engine's number of an SDL finger that is down, or -1.
    int touchIdForFinger(SDL_FingerID finger) const;
    // How many game controllers are open.
    int openControllers() const;

private:
    Vec2 mouseToDesign(int x, int y) const;
    Vec2 fingerToDesign(float x, float y) const;
    int lowestFreeId() const;
    Result focus(bool gained);
    Result translateWindow(const SDL_WindowEvent& window);
    // The left button as touch 0, unless a finger holds it; SDL's copies of touches are skipped.
    Result translateMouseButton(const SDL_MouseButtonEvent& button, bool down);
    Result translateMouseMotion(const SDL_MouseMotionEvent& motion);
    // A new finger takes the lowest free touch id.
    Result translateFingerDown(const SDL_TouchFingerEvent& touch);
    Result translateFingerMoveOrUp(const SDL_TouchFingerEvent& touch, bool up);
    // Key repeats are skipped.
    Result translateKey(const SDL_KeyboardEvent& key, bool down);
    // `device` is a device index when added, an instance id when removed.
    Result controllerAdded(int device);
    Result controllerRemoved(SDL_JoystickID instance);
    Result translateControllerButton(const SDL_ControllerButtonEvent& button, bool down);
    Result translateControllerAxis(const SDL_ControllerAxisEvent& axis);

    float _ratioX = 1.0f;
    float _ratioY = 1.0f;
    bool _mouseDown = false;
    Vec2 _mouseLast;
    struct Finger
    {
        int id;
        Vec2 last;
    };
    std::map<SDL_FingerID, Finger> _fingers;
    struct Controller
    {
        sdl::GameControllerPtr handle; // none for a controller only seen through its events
        // Where the left stick points on each axis: -1, 0 or 1.
        int stickX = 0;
        int stickY = 0;
    };
    std::map<SDL_JoystickID, Controller> _controllers;
    bool _inBackground = false;
};

} // namespace engine
