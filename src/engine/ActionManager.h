// Runs every node's actions once per frame. Targets are retained while they have actions;
// paused targets keep their actions without advancing them.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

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
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action by dt; finished actions are removed. Actions may add and remove
    // actions (their own included) while being stepped.
    void update(float dt);

private:
    struct Element;
    std::vector<Element*> _elements;
    Element* _current = nullptr;
    bool _currentRemoved = false;
};

} // namespace engine
