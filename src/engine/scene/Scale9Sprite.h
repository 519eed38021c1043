// A nine-slice sprite: the frame is cut by its cap insets into corners (never scaled), edges
// (scaled along one axis) and a centre (scaled both ways) to fill the preferred size. Anchor in
// the middle; content size = the preferred size. A preferred size smaller than the two corners
// together shrinks the corners on that axis alone, evenly, rather than folding them over.
//
// The sprite holds a reference on its frame; the nine quads are rebuilt only when the frame,
// the insets or the size change.
#pragma once

#include "engine/gfx/Quad.h"
#include "engine/scene/Node.h"

#include <array>
#include <string>

namespace engine {

class SpriteFrame;

class Scale9Sprite : public Node
{
public:
    // capInsets: the centre rectangle within the frame (x, y from the frame's top-left, in frame
    // pixels). A zero rectangle means the middle third on each axis. nullptr when the frame is
    // unknown (logged).
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    [[nodiscard]] bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    // Insets that do not fit inside the frame are replaced by the middle third (logged).
    void setCapInsets(const Rect& capInsets);
    // Named by the game's engine services with their setters; the game itself never reads them back.
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return _contentSize; }
    [[nodiscard]] bool setSpriteFrame(const std::string& frameName);
    void setContentSize(const Size& size) override;

    void draw(DrawList* drawList, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;
    SpriteFrame* _frame = nullptr;
    Rect _capInsets;

private:
    // The four stops of the three slices on each axis: where they are drawn (content space, y up)
    // and where they are taken from (frame pixels from the top-left).
    struct Stops
    {
        float xs[4];
        float ys[4];
        float us[4];
        float vs[4];
    };
    // The insets, or the middle third when there are none or they do not fit (logged).
    Rect usableInsets(const Size& original) const;
    void updateSlices();
    Quad slice(const Stops& stops, int row, int column) const;
    std::array<Quad, 9> _slices{};
    size_t _sliceCount = 0;
};

} // namespace engine
