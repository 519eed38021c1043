// A nine-slice sprite: the frame is cut by its cap insets into corners (never scaled), edges
// (scaled along one axis) and a centre (scaled both ways) to fill the preferred size. Anchor in
// the middle; content size = the preferred size.
#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {

class SpriteFrame;

class Scale9Sprite : public Node
{
public:
    // capInsets: the centre rectangle within the frame (x, y from the frame's top-left, in frame
    // pixels). A zero rectangle means the middle third on each axis. nullptr when the frame is
    // unknown (logged).
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _contentSize; }
    bool setSpriteFrame(const std::string& frameName);

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;
    SpriteFrame* _frame = nullptr;
    Rect _capInsets;
};

} // namespace engine
