#include "engine/scene/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

struct Entry
{
    Action* action = nullptr;
    uint64_t addedInUpdate = 0;
    bool removed = false;
    // The frame an action starts in counts no time for it. An action started while the actions
    // are being stepped has had that frame already; any other takes it at its next step.
    bool hadStartFrame = false;
};

// A node's actions and those that replace them in the same frame, before the ended ones are
// swept out.
constexpr size_t kRoomForActions = 4;

} // namespace

struct ActionManager::Element
{
    Node* target = nullptr;
    bool paused = false;
    std::vector<Entry> actions;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    for (auto& element : _elements) {
        for (Entry& entry : element->actions) {
            entry.action->release();
        }
        element->target->release();
    }
}

ActionManager::Element* ActionManager::findElement(const Node* target) const
{
    const auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        log::warn("actions", "addAction without an action or a target ignored");
        return;
    }
    if (action->getTarget()) {
        log::error("actions", "addAction: the action is already running on a node");
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        element = makeElement(target, paused);
    } else if (paused) {
        element->paused = true;
    }
    action->retain();
    element->actions.push_back(Entry{action, _updating ? _updateSerial : 0, false, _updating});
    action->startWithTarget(target);
}

ActionManager::Element* ActionManager::makeElement(Node* target, bool paused)
{
    std::unique_ptr<Element> element;
    if (_spareElements.empty()) {
        element = makeSpareElement();
    } else {
        element = std::move(_spareElements.back());
        _spareElements.pop_back();
    }
    element->target = target;
    element->paused = paused;
    target->retain();
    Element* raw = element.get();
    if (_spareIndexEntries.empty()) {
        _index.emplace(target, raw);
    } else {
        Index::node_type entry = std::move(_spareIndexEntries.back());
        _spareIndexEntries.pop_back();
        entry.key() = target;
        entry.mapped() = raw;
        _index.insert(std::move(entry));
    }
    _elements.push_back(std::move(element));
    return raw;
}

std::unique_ptr<ActionManager::Element> ActionManager::makeSpareElement()
{
    auto element = std::make_unique<Element>();
    // Elements pass from target to target, so each is made big enough for any of them at once.
    element->actions.reserve(kRoomForActions);
    return element;
}

void ActionManager::reserveTargets(size_t count)
{
    // The spares of targets whose actions ended count: an owner made again and again (the snow
    // of every game scene) finds its predecessor's bookkeeping and adds none of its own.
    const size_t missing = count > _spareElements.size() ? count - _spareElements.size() : 0;
    _elements.reserve(_elements.size() + count);
    if (static_cast<float>(_index.bucket_count()) * _index.max_load_factor() <
        static_cast<float>(_index.size() + count)) {
        _index.reserve(_index.size() + count);
    }
    _spareElements.reserve(_spareElements.size() + missing);
    _spareIndexEntries.reserve(_spareIndexEntries.size() + missing);
    // Every action of those targets may end in the same frame.
    _releaseScratch.reserve(count * kRoomForActions);
    for (size_t i = 0; i < missing; ++i) {
        std::unique_ptr<Element> element = makeSpareElement();
        // An index entry is made by inserting it; the spare element's own address is a key no
        // node can have.
        const Node* placeholder = reinterpret_cast<const Node*>(element.get());
        _index.emplace(placeholder, nullptr);
        _spareIndexEntries.push_back(_index.extract(placeholder));
        _spareElements.push_back(std::move(element));
    }
}

size_t ActionManager::getSpareTargetCount() const
{
    return _spareElements.size();
}

void ActionManager::retireElement(std::unique_ptr<Element> element)
{
    if (Index::node_type entry = _index.extract(element->target)) {
        _spareIndexEntries.push_back(std::move(entry));
    }
    // Dropped at the end of the frame, never in the middle of the target's own code.
    element->target->autorelease();
    element->target = nullptr;
    element->paused = false;
    _spareElements.push_back(std::move(element));
}

void ActionManager::detachEntry(Element& element, size_t index)
{
    Entry& entry = element.actions[index];
    if (entry.removed) {
        return;
    }
    entry.removed = true;
    _needsPurge = true;
    Action* action = entry.action;
    if (action->getTarget()) {
        action->stop();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (Element* element = findElement(target)) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            detachEntry(*element, i);
        }
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action) {
        return;
    }
    Element* element = findElement(action->getTarget());
    if (!element) {
        return;
    }
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action == action && !element->actions[i].removed) {
            detachEntry(*element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (Element* element = findElement(target)) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            const Entry& entry = element->actions[i];
            if (!entry.removed && entry.action->getTag() == tag) {
                detachEntry(*element, i);
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    if (Element* element = findElement(target)) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            const Entry& entry = element->actions[i];
            if (!entry.removed && entry.action->getTag() == tag) {
                detachEntry(*element, i);
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (const Element* element = findElement(target)) {
        for (const Entry& entry : element->actions) {
            if (!entry.removed && entry.action->getTag() == tag) {
                return entry.action;
            }
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = findElement(target);
    if (!element) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = findElement(target)) {
        element->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = findElement(target)) {
        element->paused = false;
    }
}

void ActionManager::update(float dt)
{
    if (_updating) {
        log::error("actions", "update() called from inside an action; ignored");
        return;
    }
    if (!(dt >= 0.0f)) {
        log::warn("actions", "negative frame time %f treated as 0", static_cast<double>(dt));
        dt = 0.0f;
    }
    _updating = true;
    ++_updateSerial;
    // Indices, not iterators: actions may run new actions (on new targets too) while we walk.
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* element = _elements[i].get();
        if (element->paused) {
            // A paused target's actions were run all the same: their start frame passes.
            for (Entry& entry : element->actions) {
                entry.hadStartFrame = true;
            }
            continue;
        }
        for (size_t j = 0; j < element->actions.size() && !element->paused; ++j) {
            if (element->actions[j].removed || element->actions[j].addedInUpdate == _updateSerial) {
                continue;
            }
            Action* action = element->actions[j].action;
            const bool startFrame = !element->actions[j].hadStartFrame;
            element->actions[j].hadStartFrame = true;
            action->step(startFrame ? 0.0f : dt);
            if (!element->actions[j].removed && action->isDone()) {
                detachEntry(*element, j);
            }
        }
    }
    _updating = false;
    purge();
}

void ActionManager::purge()
{
    if (!_needsPurge || _updating) {
        return;
    }
    _needsPurge = false;
    // Released only after the lists are consistent again: a released action may own the last
    // reference to something whose destructor stops more actions.
    // The scratch list is borrowed, so that a purge allocates nothing once it has grown.
    std::vector<Ref*> toRelease;
    toRelease.swap(_releaseScratch);
    for (auto& element : _elements) {
        auto& actions = element->actions;
        for (const Entry& entry : actions) {
            if (entry.removed) {
                toRelease.push_back(entry.action);
            }
        }
        actions.erase(
            std::remove_if(actions.begin(), actions.end(), [](const Entry& e) { return e.removed; }),
            actions.end());
        if (actions.empty()) {
            retireElement(std::move(element));
        }
    }
    _elements.erase(std::remove(_elements.begin(), _elements.end(), nullptr), _elements.end());
    for (Ref* object : toRelease) {
        object->release();
    }
    toRelease.clear();
    _releaseScratch.swap(toRelease);
}

} // namespace engine
