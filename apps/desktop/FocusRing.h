// The mark of the highlighted button (ButtonFocus): a rectangle drawn round it, white inside a
// dark edge, so that it shows on the white day screens, the dark night ones and every colour of
// tile. It takes no touches. Put it in the part of the screen the button is in, above the rest.
#pragma once

#include "engine/scene/Node.h"

#include <array>

namespace engine {
class LayerColor;
}

class FocusRing : public engine::Node
{
public:
    // How far outside the button the ring lies, and how thick its two bands are (points).
    static constexpr float kGap = 10.0f;
    static constexpr float kEdge = 6.0f;
    static constexpr float kBand = 10.0f;

    [[nodiscard]] static FocusRing* create();
    [[nodiscard]] bool init() override;

    // Goes round `worldRect` (world coordinates), in its parent's coordinates.
    void surround(const engine::Rect& worldRect);

private:
    FocusRing() = default;
    // Top, bottom, left, right of the edge, then of the band inside it.
    std::array<engine::LayerColor*, 8> _bars{};
};
