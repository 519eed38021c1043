// The scene-graph node: position, anchor, content size, scale, clockwise rotation, opacity and
// colour (both optionally cascading to children), local and global z-order, visibility, tag and
// name, and its children, which it retains.
//
// Transforms: a node's node-to-parent transform maps its content space (origin at the lower-left
// corner of its content rectangle) into its parent's space, so that the anchor point lands on the
// position and rotation and scale pivot on the anchor. The default anchor of a plain node is
// (0, 0); visual nodes such as sprites use the middle.
//
// Lifecycle: a node is "running" (on stage) between onEnter and onExit. Its scheduled calls and
// actions run only while it is running; made or scheduled while off stage, they wait paused until
// the node enters. cleanup() stops them for good. onEnter first resumes the node itself and then
// enters its children; onExit pauses the node and then exits its children, so a child always
// sees its parent already on (or already off) stage. A child removed by a sibling's callback in
// the middle of one of these steps does not get that step any more.
//
// Still pictures: a node that keeps a still picture (setKeepsStillPicture) is drawn by the frame
// renderer with its subtree once into a texture, and then as that one picture for as long as
// nothing in the subtree changes (see engine/render/StillPictures.h). Every change that reaches
// the pixels marks it, whichever node of the subtree it happens on: a transform, visibility,
// colour or opacity as displayed, z-order, content size, children added, removed or reordered,
// and what a widget draws of its own (a sprite's frame, a label's text). Each setter marks only
// when the value actually changes, so an update that sets the same value every frame keeps the
// picture; actions change nodes through the setters and so mark exactly when they move something.
// A mark walks from the changed node up to the root (a few pointers); nothing walks the tree
// per frame to find changes.
//
// A node keeps non-owning pointers to the director's scheduler, action manager and event
// dispatcher, which live until the process ends.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class EventDispatcher;
class DrawList;
class Scheduler;
class ActionManager;

class Node : public Ref
{
public:
    static constexpr int kInvalidTag = -1;

    [[nodiscard]] static Node* create();
    [[nodiscard]] virtual bool init();
    ~Node() override;

    // Children. A child is retained by its parent; adding a node that already has a parent is
    // refused (logged). A child added to a running parent enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup = stop the child's actions and scheduled calls as well.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // Room for `count` children, for a node that knows how many it will be given over time.
    void reserveChildren(size_t count) { _children.reserve(count); }
    Node* getParent() const { return _parent; }
    virtual void reorderChild(Node* child, int localZOrder);
    // Orders children by local z-order, then by insertion order (stable).
    void sortAllChildren();

    // Geometry.
    virtual void setPosition(const Vec2& position)
    {
        if (position != _position) {
            _position = position;
            markDrawingChanged();
        }
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& anchor)
    {
        if (anchor != _anchorPoint) {
            _anchorPoint = anchor;
            markDrawingChanged();
        }
    }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size)
    {
        if (size != _contentSize) {
            _contentSize = size;
            markDrawingChanged();
        }
    }
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY)
    {
        if (scaleX != _scaleX || scaleY != _scaleY) {
            _scaleX = scaleX;
            _scaleY = scaleY;
            markDrawingChanged();
        }
    }
    virtual void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    // Named with the node's scale; nothing in the game sets the y scale alone.
    virtual void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    // The x scale; the node's uniform scale when both are equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees)
    {
        if (degrees != _rotation) {
            _rotation = degrees;
            markDrawingChanged();
        }
    }
    float getRotation() const { return _rotation; }

    virtual void setVisible(bool visible)
    {
        if (visible != _visible) {
            _visible = visible;
            markDrawingChanged();
        }
    }
    bool isVisible() const { return _visible; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // Draw order among siblings: lower first; equal values keep insertion order.
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    // Draw order across the whole frame: lower first; equal values keep scene-graph order.
    virtual void setGlobalZOrder(float globalZOrder)
    {
        if (globalZOrder != _globalZOrder) {
            _globalZOrder = globalZOrder;
            markDrawingChanged();
        }
    }
    float getGlobalZOrder() const { return _globalZOrder; }

    // Opacity and colour. The displayed value is the node's own value combined with its parent's
    // displayed value when the parent cascades (opacity multiplies, colour multiplies per channel).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    // Named with cascading opacity; the game sets it and never reads it back.
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    // Named with the cascading tint; the game sets it and never reads it back.
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Transforms and conversions.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle through the node-to-parent transform, as the enclosing axis-aligned
    // rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Lifecycle.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and scheduled calls, and those of its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Actions (see Action.h). The node must stay alive while its actions run; the action manager
    // retains it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Scheduling (see Scheduler.h).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every `interval` seconds (0 = every frame) under `key`; scheduling an existing key again
    // replaces it.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    // Once, after `delay` seconds, under `key`; ignored while a call under that key is pending.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's scheduled calls, actions and scene-graph listeners.
    virtual void pause();
    virtual void resume();

    // Drawing. visit() walks the visible subtree in draw order (children with negative local
    // z-order, then the node itself, then the other children), computing each node's
    // node-to-world transform; draw() is where a visual node queues its geometry.
    // A node that keeps a still picture goes into a draw list that keeps pictures (a
    // StillPictureDrawer: the frame renderer) as its picture when it has a current one; into any
    // other (a capture) its subtree is visited as always.
    virtual void visit(DrawList* drawList, const AffineTransform& parentToWorld);
    virtual void draw(DrawList* drawList, const AffineTransform& nodeToWorld);

    // Still pictures (see the top of this file). Off by default.
    void setKeepsStillPicture(bool keeps);
    bool keepsStillPicture() const { return _keepsStillPicture; }
    // Marks every ancestor that keeps a picture, and this node if it does, as changed. The
    // setters call it; a subclass whose draw() depends on state of its own calls it when that
    // state changes.
    void markDrawingChanged();
    // For the renderer: whether anything in the subtree changed since the last call (true after
    // setKeepsStillPicture), and clears the mark.
    bool takeDrawingChange();
    // Tells this node's picture apart from that of an earlier node made at the same address.
    uint64_t getStillPictureSerial() const { return _stillPictureSerial; }

    EventDispatcher* getEventDispatcher() const;
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;

protected:
    Node();

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    // rotationClockwise(_rotationOfCachedTurn), for getNodeToParentTransform.
    mutable AffineTransform _cachedTurn = AffineTransform::identity();
    mutable float _rotationOfCachedTurn = 0.0f;
    bool _visible = true;
    int _tag = kInvalidTag;
    std::string _name;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeColor = false;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderChildDirty = false;
    uint64_t _orderOfArrival = 0;
    bool _running = false;
    // Set by onEnterTransitionDidFinish, cleared by onExit: children added later get both steps.
    bool _transitionFinished = false;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

private:
    bool _keepsStillPicture = false;
    // Something in the subtree changed since the renderer last asked (nodes that keep a picture).
    bool _drawingChanged = false;
    uint64_t _stillPictureSerial = 0;

    // Runs a lifecycle step on every child that is still attached when its turn comes.
    void forEachAttachedChild(void (Node::*step)());
    bool canAdopt(const Node* child) const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, size_t index, bool cleanup);
    // A child's going: it leaves the stage and, with cleanup, stops its actions and calls; then
    // it is no longer this node's (its displayed tint and opacity its own again).
    void sendOffStage(Node* child, bool cleanup);
    void letGo(Node* child);
};

} // namespace engine
