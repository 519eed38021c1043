// Turns SDL events into the engine's input: the mouse as touch 0 and fingers as touches in
// design coordinates (through the View's letterbox), the Escape and Android back keys as the
// back key, and focus changes and quit requests as results for the run loop.
//
// Fingers are numbered as a phone numbers its pointers: the first finger down while nothing
// else touches is 0, each further finger takes the lowest free number, and a lifted finger's
// number is free again. SDL's raw finger ids are never shown to the game. Mouse events that SDL
// synthesises from touches are ignored, so one finger is never two touches. Losing focus
// cancels the touches in progress, since their ends will never arrive.
//
// Touches go to the director's event dispatcher. translate() may be called directly with
// synthetic events (tests). Main thread only.
#pragma once

#include "engine/base/Geometry.h"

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
    };

    // Screen points to frame pixels for mouse positions (the window's HiDPI ratio).
    void setPixelRatio(float x, float y);
    Result translate(const SDL_Event& event);
    // Ends every touch in progress as cancelled.
    void cancelAllTouches();
    // The engine's number of an SDL finger that is down, or -1.
    int touchIdForFinger(SDL_FingerID finger) const;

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
    bool _inBackground = false;
};

} // namespace engine
