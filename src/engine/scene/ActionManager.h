// Runs every node's actions once per frame. Targets are retained while they have actions;
// paused targets keep their actions without advancing them.
//
// Actions stopped or finished are detached at once (stop()), but released, together with the
// target's reference, when the manager next tidies up at the end of update(): a CallFunc may
// therefore remove its own target from its parent or stop its own sequence safely.
//
// Start: the frame in which an action is run counts no time for it, whoever runs it (code before
// the first frame, a touch handler, a timer, or another action): an action run before the
// actions are stepped takes a step of 0 s in that frame (an instant action, such as a call,
// happens then); one run by another action is first stepped in the next frame, by its full time.
// So an action of duration d run in frame N ends in the same later frame in every case. Targets are
// stepped in the order they first received an action, actions in the order they were run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Ref;

class ActionManager
{
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Makes the bookkeeping for `count` targets ready ahead of time, so that the next targets to
    // run their first action (up to `count` of them at once) allocate nothing for it. For owners
    // that know they will start many nodes' actions later, one at a time, during play. What
    // targets whose actions ended left behind counts: the spares never grow beyond the largest
    // reservation and the most targets that ever ran at once.
    void reserveTargets(size_t count);
    // How many targets' bookkeeping is kept for the next targets to run an action.
    size_t getSpareTargetCount() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt; finished actions are removed. Actions may add and remove
    // actions (their own included) while being stepped.
    void update(float dt);

private:
    struct Element;
    Element* findElement(const Node* target) const;
    void detachEntry(Element& element, size_t index);
    void purge();

    Element* makeElement(Node* target, bool paused);
    static std::unique_ptr<Element> makeSpareElement();
    void retireElement(std::unique_ptr<Element> element);

    using Index = std::unordered_map<const Node*, Element*>;
    std::vector<std::unique_ptr<Element>> _elements;
    Index _index;
    // A target whose last action ends leaves its element and its index entry here, and the next
    // target to run an action takes them back: nodes that keep starting short actions (a tile
    // that pops, a flake that falls again) allocate nothing for the bookkeeping.
    std::vector<std::unique_ptr<Element>> _spareElements;
    std::vector<Index::node_type> _spareIndexEntries;
    uint64_t _updateSerial = 0;
    bool _updating = false;
    bool _needsPurge = false;
    std::vector<Ref*> _releaseScratch;
};

} // namespace engine
