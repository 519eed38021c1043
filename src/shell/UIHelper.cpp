/*
 * Turns the director's visible size into layout points and sprite scales. The points come from a
 * single measurement and stay fixed, while the scale functions measure again through ratios().
 */
#include "shell/UIHelper.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "ui";

// Width and height ratios of the visible area to the node's content; nullopt-like (false) when
// the node has no size to scale.
[[nodiscard]] bool ratios(const engine::Node* sprite, float& byWidth, float& byHeight)
{
    // Guards the divisions below against null and zero sizes; the callers then return 1.
    if (sprite == nullptr || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0) {
        engine::log::warn(kTag, "no sprite size to scale against; using scale 1");
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // A visible area of 640 x 960 and content of 320 x 320 give ratios 2 and 3.
    byWidth = visible.width / sprite->getContentSize().width;
    byHeight = visible.height / sprite->getContentSize().height;
    return true;
}

} // namespace

UIHelper* UIHelper::getInstance()
{
    return engine::ProcessSingleton<UIHelper>::get();
}

UIHelper::UIHelper() : UIHelper(engine::Director::getInstance()->getVisibleSize())
{
}

// The origin is the bottom left corner with y growing upwards: 640 x 960 puts center at (320,
// 480).
UIHelper::UIHelper(const engine::Size& visible)
    : visibleSize(visible), topLeft(0, visible.height), topRight(visible.width, visible.height),
      bottomLeft(0, 0), bottomRight(visible.width, 0), middleLeft(0, visible.height / 2),
      middleRight(visible.width, visible.height / 2), topCenter(visible.width / 2, visible.height),
      bottomCenter(visible.width / 2, 0), center(visible.width / 2, visible.height / 2)
{
}

float UIHelper::getBackgroundScale(const engine::Node* sprite)
{
    float byWidth = 1.0f;
    float byHeight = 1.0f;
    // With ratios 2 and 3 the scale is 3: 960 x 960 covers the height and overflows the width by
    // 320.
    return ratios(sprite, byWidth, byHeight) ? std::max(byWidth, byHeight) : 1.0f;
}

float UIHelper::getScaleToFit(const engine::Node* sprite)
{
    float byWidth = 1.0f;
    float byHeight = 1.0f;
    // The same ratios give 2 here: 640 x 640 fits, leaving 320 of the height uncovered.
    return ratios(sprite, byWidth, byHeight) ? std::min(byWidth, byHeight) : 1.0f;
}
