// A new set on the tray: dealt (ThreeBlockUI::resetUI), told to the watcher, and flown in from
// beyond the right edge, one block after another, with no pick until the last has arrived.
// The game scene deals at its start, when a drop empties the tray, at a continue and at a
// restart; a drop that catches a block in flight stops its flight (kDealActionTag).
//
// Nothing here fails: the tray's pool always holds a block of every shape, and a flight that a
// drop cuts short only leaves the pick to the next arrival. Non-owning: the scene layer (made
// visible for the deal), the tray and the report are the scene's, and outlive it.
#pragma once

namespace engine {
class Node;
}
class PlayReport;
class ThreeBlockUI;

class TrayDeal
{
public:
    static constexpr float kDealDelayStep = 0.05f; // between one block's start and the next's
    static constexpr float kDealDuration = 0.75f;
    static constexpr float kDealOffsetX = 400.0f; // beyond half the visible width, to the right
    static constexpr int kDealActionTag = 7102;

    TrayDeal(engine::Node& scene, ThreeBlockUI& tray, PlayReport& report, float visibleWidth)
        : _scene(scene), _tray(tray), _report(report), _visibleWidth(visibleWidth)
    {
    }

    // Three new blocks in the slots, at once; the watcher hears of them.
    void dealNewSet();
    // The dealing animation of the blocks on offer (resetBlocksAnimation).
    void flyIn();
    // The same, when the tray holds a whole new set (a drop or a continue may have dealt one).
    void flyInIfWhole();

private:
    engine::Node& _scene;
    ThreeBlockUI& _tray;
    PlayReport& _report;
    float _visibleWidth;
};
