// Keeps a second finger away from the whole game: a swallowing listener at the lowest fixed
// priority, asked before any other, that lets only the touch with the allowed id through and
// claims (and so swallows) every other. A negative allowed id means "none recorded": the next
// touch that begins is recorded and passes.
//
// The allowed id starts at 0, the id the engine gives the first finger down (and the mouse).
// Since the blocker never claims the touch it lets pass, it is not told when that touch ends;
// in practice only touch 0 ever reaches the game. Made and owned by PopupManager.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/OwnedTouchListener.h"

#include <climits>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

class MultitouchDisableHelper : public engine::Node
{
public:
    static constexpr int kTouchPriority = INT_MIN;

    [[nodiscard]] static MultitouchDisableHelper* create();
    ~MultitouchDisableHelper() override = default;
    [[nodiscard]] bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    int getAllowedTouchId() const { return _allowedTouchId; }

protected:
    MultitouchDisableHelper() = default;

private:
    engine::OwnedTouchListener _listener;
    int _allowedTouchId = 0;
};
