/*
 * Keeps a tree of nodes and passes displayed colour and opacity, lifecycle calls and world
 * transforms down it. A parent holds one reference to each child, taken in addChild and given back
 * in letGo or the destructor, while the child's _parent is a plain pointer. Additions and
 * reorderings only mark the list dirty; the next visit or sortAllChildren call sorts it. Entering
 * and leaving the stage resumes and pauses the node's callbacks, actions and listeners. Changes to
 * the drawing travel the other way, up to each ancestor that keeps a still picture.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/gfx/DrawList.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/RetainedChildren.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/StillPictureDrawer.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Shared by every node, so that the tie-break between equal z-orders is the order of insertion.
uint64_t nextOrderOfArrival()
{
    static uint64_t counter = 0;
    return ++counter;
}

uint64_t nextStillPictureSerial()
{
    static uint64_t counter = 0;
    return ++counter;
}

uint8_t multiplyChannel(uint8_t own, uint8_t parent)
{
    // Rounds down, and 255 is the neutral factor: 200 * 255 / 255 = 200, while 128 * 128 / 255 =
    // 64.
    return static_cast<uint8_t>(static_cast<unsigned>(own) * parent / 255u);
}

} // namespace

Node::Node()
{
    // The destructor still calls the scheduler and the event dispatcher, so both must be valid
    // until the last node is gone.
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
}

Node::~Node()
{
    for (Node* child : _children) {
        // A child retained elsewhere outlives this node, and its parent pointer would dangle.
        // Children released here get neither onExit nor cleanup.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // Scheduled callbacks and listeners point at this node; neither owns it.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
}

Node* Node::create()
{
    return createAutoreleased(new Node(), [&](Node& node) { return node.init(); });
}

bool Node::init()
{
    return true;
}

// ---- children --------------------------------------------------------------------------------

void Node::addChild(Node* child)
{
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // Checked before the tag is written, so a refused child keeps its old tag.
    if (canAdopt(child)) {
        child->_tag = tag;
        addChild(child, localZOrder);
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (canAdopt(child)) {
        child->_name = name;
        addChild(child, localZOrder);
    }
}

bool Node::canAdopt(const Node* child) const
{
    if (!child) {
        log::warn("node", "addChild(nullptr) ignored");
        return false;
    }
    if (child->_parent) {
        log::error("node", "addChild refused: the node (tag %d) already has a parent", child->_tag);
        return false;
    }
    // Starts at this node, so adding a node to itself is refused too. A cycle would make the walks
    // up through _parent endless.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (ancestor == child) {
            log::error("node", "addChild refused: the node is this node or one of its ancestors");
            return false;
        }
    }
    return true;
}

void Node::addChild(Node* child, int localZOrder)
{
    if (!canAdopt(child)) {
        return;
    }
    child->retain();
    insertChild(child, localZOrder);
    // Inherited opacity and colour are settled before onEnter, so the child's handler already sees
    // its final displayed values.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    // A child joining a running parent catches up at once. If the parent's transition is still
    // under way, it gets only onEnter here and the second call later, with its siblings.
    if (_running) {
        child->onEnter();
        if (_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::insertChild(Node* child, int localZOrder)
{
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
    _reorderChildDirty = true;
    markDrawingChanged();
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) {
        return;
    }
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) {
        return;
    }
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup)
{
    // The callbacks below may remove the child themselves, dropping the parent's reference.
    const RefPtr<Node> keep(child);
    // Runs while the child is still in the list and still has its parent, so its exit handlers can
    // use both.
    sendOffStage(child, cleanup);
    // onExit may have reshuffled the children; find the child again before erasing.
    if (index >= _children.size() || _children[index] != child) {
        const auto it = std::find(_children.begin(), _children.end(), child);
        // A callback has already removed the child and given back the parent's reference; going on
        // to letGo would release it twice.
        if (it == _children.end()) {
            return;
        }
        index = static_cast<size_t>(it - _children.begin());
    }
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    markDrawingChanged();
    letGo(child);
}

void Node::sendOffStage(Node* child, bool cleanup)
{
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and scheduled callbacks stay registered but paused by onExit, and
    // continue if the node enters a stage again.
    if (cleanup) {
        child->cleanup();
    }
}

void Node::letGo(Node* child)
{
    child->_parent = nullptr;
    // With 255 and white as the parent's share, the child falls back to its own opacity and
    // colour.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
    // Comes last because it may destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log::debug("node", "removeChildByTag(%d): no such child", tag);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Taken out first, so that exit handlers that look at the parent see a consistent list.
    std::vector<Node*> children;
    children.swap(_children);
    if (!children.empty()) {
        markDrawingChanged();
    }
    for (Node* child : children) {
        // The child still points to this parent but is no longer in _children, so a handler that
        // calls removeChild on it finds nothing, and letGo below releases it just once.
        sendOffStage(child, cleanup);
        letGo(child);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) {
        // Goes through the virtual removeChild, so a parent's override takes part, such as Menu's,
        // which forgets its selected item.
        _parent->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const
{
    // Looks at direct children only. When several share a tag, the first in the current list order
    // wins, and sorting can change that order.
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->_parent != this) {
        log::warn("node", "reorderChild of a node that is not a child ignored");
        return;
    }
    // A reordered child goes behind its new equals, as if it had just been added.
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _reorderChildDirty = true;
    markDrawingChanged();
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) {
        return;
    }
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) {
            return a->_localZOrder < b->_localZOrder;
        }
        // Arrival numbers are unique, so no two children compare equal and the unstable std::sort
        // still gives one definite order.
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

// ---- geometry --------------------------------------------------------------------------------

Vec2 Node::getAnchorPointInPoints() const
{
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setLocalZOrder(int localZOrder)
{
    // An unchanged value keeps the node's place among its equals, whereas reorderChild with the
    // same value would move it behind them.
    if (localZOrder == _localZOrder) {
        return;
    }
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

// ---- opacity and colour ----------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity)
{
    _opacity = opacity;
    // The parent's displayed value counts, not its own one, so fades from further up are included.
    // Own opacity 128 under a parent displayed at 128 gives 64.
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    const uint8_t displayed = multiplyChannel(_opacity, parentOpacity);
    if (displayed != _displayedOpacity) {
        _displayedOpacity = displayed;
        markDrawingChanged();
    }
    // Without cascading the walk stops here: the children keep the neutral factor 255 they were
    // given when added or when cascading was switched off.
    if (_cascadeOpacity) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacity == enabled) {
        return;
    }
    _cascadeOpacity = enabled;
    for (Node* child : _children) {
        // Switching off hands the children 255, which undoes this node's share and leaves them
        // their own opacity.
        child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
    }
}

void Node::setColor(const Color3B& color)
{
    _color = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    const Color3B displayed(multiplyChannel(_color.r, parentColor.r),
                            multiplyChannel(_color.g, parentColor.g),
                            multiplyChannel(_color.b, parentColor.b));
    if (displayed != _displayedColor) {
        _displayedColor = displayed;
        markDrawingChanged();
    }
    if (_cascadeColor) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColor == enabled) {
        return;
    }
    _cascadeColor = enabled;
    for (Node* child : _children) {
        child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
    }
}

// ---- transforms ------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const
{
    const Vec2 anchor = getAnchorPointInPoints();
    // For example, position (100, 50), scale 2 and an anchor at (20, 10) in a 40 by 20 node give
    // the offset (60, 30), so the anchor itself lands on (100, 50).
    if (_rotation == 0.0f) {
        // The product below without its rotation, written out: term by term the same floats,
        // without three matrix products and the reduction of the angle, for most nodes of a frame.
        return AffineTransform{_scaleX,
                               0.0f,
                               0.0f,
                               _scaleY,
                               _position.x + _scaleX * -anchor.x,
                               _position.y + _scaleY * -anchor.y};
    }
    // The angle's sine and cosine are kept while the angle stays: most turned nodes keep theirs
    // from frame to frame, and the reduction and sincos were the costliest part of the product.
    if (_rotation != _rotationOfCachedTurn) {
        _cachedTurn = AffineTransform::rotationClockwise(_rotation);
        _rotationOfCachedTurn = _rotation;
    }
    // Applied from right to left: the anchor moves to the origin, then scale, turn and position
    // follow. Scaling and turning therefore pivot on the anchor.
    return AffineTransform::translation(_position.x, _position.y) * _cachedTurn *
           AffineTransform::scaling(_scaleX, _scaleY) * AffineTransform::translation(-anchor.x, -anchor.y);
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform transform = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        // Each ancestor multiplies on the left, so its transform applies after those below it.
        // Nothing is stored, so a call costs one product per ancestor.
        transform = p->getNodeToParentTransform() * transform;
    }
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const
{
    // In the parent's coordinates, and for this node's content rectangle alone; children that
    // stick out aren't counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- lifecycle -------------------------------------------------------------------------------

void Node::forEachAttachedChild(void (Node::*step)())
{
    // Each child's step may add or remove its siblings: all are held until the walk ends, and one
    // removed before its turn is skipped.
    const RetainedChildren children(_children);
    for (const RefPtr<Node>& child : children) {
        if (child->_parent == this) {
            ((*child).*step)();
        }
    }
}

void Node::onEnter()
{
    // Set before the children enter, so that anything scheduled from here on starts unpaused. An
    // override must call this version, or the node and its subtree never count as running.
    _running = true;
    _transitionFinished = false;
    resume();
    // A child added meanwhile has already entered through addChild.
    forEachAttachedChild(&Node::onEnter);
}

void Node::onEnterTransitionDidFinish()
{
    _transitionFinished = true;
    forEachAttachedChild(&Node::onEnterTransitionDidFinish);
}

void Node::onExitTransitionDidStart()
{
    forEachAttachedChild(&Node::onExitTransitionDidStart);
}

void Node::onExit()
{
    // The node itself stops before its children do, so a child added by an exit handler during the
    // walk isn't entered.
    _running = false;
    _transitionFinished = false;
    pause();
    forEachAttachedChild(&Node::onExit);
}

void Node::cleanup()
{
    // Removes what pause only suspends, for the whole subtree. Event listeners aren't touched
    // here; the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    forEachAttachedChild(&Node::cleanup);
}

// ---- actions ---------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (!action) {
        log::warn("node", "runAction(nullptr) ignored");
        return nullptr;
    }
    // On a node that is off stage the action is added paused, and the resume in onEnter starts it.
    // The schedule methods below pass !_running for the same reason.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    _actionManager->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate()
{
    _scheduler->scheduleUpdate(this, 0, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float)
{
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->scheduleOnce(callback, this, delay, !_running, key);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

void Node::pause()
{
    // Leaves _running alone, so an action or callback added to a running node after a manual pause
    // isn't added paused.
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- drawing ---------------------------------------------------------------------------------

void Node::visit(DrawList* drawList, const AffineTransform& parentToWorld)
{
    // Hides the whole subtree, since the children are reached only through this visit.
    if (!_visible) {
        return;
    }
    if (_keepsStillPicture) {
        auto* pictures = dynamic_cast<StillPictureDrawer*>(drawList);
        // On true the stored picture stands for this node and its children, so none of them is
        // visited. With any other kind of draw list the cast gives nullptr and the node is drawn
        // normally.
        if (pictures != nullptr && pictures->drawStillPicture(*this, parentToWorld)) {
            return;
        }
    }
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    // The two loops below split the list at the first z-order that isn't negative, which works
    // only on a sorted list. Children at -1, 0 and 2 are drawn as -1, this node, 0, 2.
    if (_reorderChildDirty) {
        sortAllChildren();
    }
    size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(drawList, world);
    }
    draw(drawList, world);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(drawList, world);
    }
}

void Node::draw(DrawList*, const AffineTransform&)
{
}

// ---- still pictures --------------------------------------------------------------------------

void Node::setKeepsStillPicture(bool keeps)
{
    if (keeps == _keepsStillPicture) {
        return;
    }
    _keepsStillPicture = keeps;
    // Marked as changed so that the first takeDrawingChange after switching on reports true.
    _drawingChanged = true;
    // Each switching on gets a fresh serial. The counter starts handing out at 1, so 0 can stand
    // for a node that keeps no picture.
    _stillPictureSerial = keeps ? nextStillPictureSerial() : 0;
}

void Node::markDrawingChanged()
{
    // Up to the root every time: stopping at an ancestor already marked would miss an enclosing
    // picture whose mark the renderer has taken since.
    for (Node* node = this; node != nullptr; node = node->_parent) {
        if (node->_keepsStillPicture) {
            node->_drawingChanged = true;
        }
    }
}

bool Node::takeDrawingChange()
{
    // Reading clears the mark: a second call returns false until something changes again, so
    // whoever takes the change must act on it.
    return std::exchange(_drawingChanged, false);
}

EventDispatcher* Node::getEventDispatcher() const
{
    return _eventDispatcher;
}

Scheduler* Node::getScheduler() const
{
    return _scheduler;
}

ActionManager* Node::getActionManager() const
{
    return _actionManager;
}

} // namespace engine
