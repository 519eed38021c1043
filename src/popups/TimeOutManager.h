// Runs callbacks after a delay, each registered for an owner, driven by the engine's per-frame
// update (registered when the manager is made, for its whole life). An entry fires once, on the
// first frame at which the summed frame times reach its delay (a delay of 0 or less: the next
// frame). Entries are checked from the newest to the oldest each frame; callbacks may add and
// remove entries.
//
//   auto* timeouts = TimeOutManager::create();   // keep a reference
//   timeouts->addTimeOut(this, 0.5f, [this] { ... });
//   timeouts->removeTimeOut(this);               // in the owner's destructor, at the latest
//
// The owner is not retained: an owner that goes away must remove its time-outs first.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <vector>

class TimeOutObj;

class TimeOutManager : public engine::Ref
{
public:
    [[nodiscard]] static TimeOutManager* create();
    ~TimeOutManager() override;

    // Named by the behaviour; the game calls neither (tests do).
    void addTimeOut(engine::Ref* owner, float seconds, std::function<void()> callback);
    // Removes the oldest entry of `owner`, if any; at most one.
    void removeTimeOut(engine::Ref* owner);
    void update(float dt);
    size_t getPendingCount() const { return _entries.size(); }

private:
    TimeOutManager();
    void removeEntry(TimeOutObj* entry);

    std::vector<TimeOutObj*> _entries;
};
