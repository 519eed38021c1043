// A textured quad: from a named frame of a loaded atlas, or from a plain image file. Anchor in
// the middle; content size = the frame's original (untrimmed) size. Tinted by its displayed
// colour and opacity.
//
// The sprite holds a reference on its frame, the frame one on its texture, so a sprite keeps
// drawing after its atlas was removed from the frame cache. A trimmed frame is drawn where its
// offset says inside the original size; a rotated one is turned back upright.
#pragma once

#include "engine/gfx/Quad.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node
{
public:
    // nullptr (and a log line naming the frame) when the frame is not in the frame cache.
    [[nodiscard]] static Sprite* createWithSpriteFrameName(const std::string& frameName);
    [[nodiscard]] static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // nullptr (and a log line naming the file) when the image cannot be loaded.
    [[nodiscard]] static Sprite* create(const std::string& imageFile);
    ~Sprite() override;

    [[nodiscard]] bool init() override;
    [[nodiscard]] virtual bool initWithSpriteFrameName(const std::string& frameName);
    [[nodiscard]] virtual bool initWithSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] virtual bool initWithFile(const std::string& imageFile);

    // Changes the frame by name; false (frame kept) when it is unknown.
    [[nodiscard]] bool setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    // The frame name the sprite was last given (empty for image files).
    const std::string& getSpriteFrameName() const { return _frameName; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);

    void draw(DrawList* drawList, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();
    SpriteFrame* _frame = nullptr;
    std::string _frameName;
    bool _flippedX = false;
    bool _flippedY = false;

private:
    void updateQuad();
    // The frame's quad in content space, rebuilt only when the frame or a flip changes.
    Quad _quad;
};

} // namespace engine
