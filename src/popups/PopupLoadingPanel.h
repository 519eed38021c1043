// A full-screen veil with a spinning gear that blocks every touch while something loads. Its
// type is PopupTypeLoading, so the scene framework can find it (getCurrentPopupType) and close
// it (PopupManager::closePopup, or removePopupInQueue(PopupTypeLoading) while it waits).
//
//   PopupManager::getInstance()->showPopup(PopupLoadingPanel::create(), PopupPriorityQueue);
//
// Its own animations only show and hide it; only the manager closes it.
#pragma once

#include "popups/PopupInterface.h"

#include <string>

namespace engine {
class LayerColor;
class Sprite;
} // namespace engine

class PopupLoadingPanel : public PopupInterface
{
public:
    static constexpr uint8_t kVeilOpacity = 200;
    static constexpr float kTurnSeconds = 1.0f; // one full turn of the gear

    [[nodiscard]] static PopupLoadingPanel* create();
    [[nodiscard]] bool init() override;
    void initUI();

    PopupType getPopupType() const override { return PopupTypeLoading; }
    // The panel shows no text.
    // Named by the behaviour; nothing in the game calls it.
    void setContent(const std::string& text);
    void openPopupAnimation() override;
    void closePopupAnimation() override;

    engine::Sprite* getSpinner() const { return _spinner; }

protected:
    PopupLoadingPanel() = default;

private:
    engine::LayerColor* _veil = nullptr;
    engine::Sprite* _spinner = nullptr;
};
