/*
 * Fills the tray and animates the blocks into their slots. dealNewSet has to come before the
 * flight of a new set, because flyIn takes its targets from the home positions the deal stored.
 * Picking is switched off as the flight starts and on again by the last arrival.
 */
#include "gameplay/TrayDeal.h"

#include "gameplay/BlockUI.h"
#include "gameplay/PlayReport.h"
#include "gameplay/ThreeBlockUI.h"

#include "engine/scene/Action.h"

void TrayDeal::dealNewSet()
{
    _tray.resetUI();
    _report.offer(false);
}

void TrayDeal::flyInIfWhole()
{
    if (_tray.getBlockList().size() == ThreeBlockUI::kBlocksPerDeal) {
        flyIn();
    }
}

void TrayDeal::flyIn()
{
    _tray.setDetectBlock(false);
    _scene.setVisible(true);
    const std::vector<BlockUI*>& blocks = _tray.getBlockList();
    // Added to each home, so the blocks keep their spacing: a visible width of 1080 gives 940, and
    // homes at -455, 0 and 455 start at 485, 940 and 1395.
    const float offscreen = _visibleWidth / 2 + kDealOffsetX;
    for (size_t i = 0; i < blocks.size(); ++i) {
        BlockUI* block = blocks[i];
        const engine::Vec2 home = block->getMyInitDraggingPos();
        // An earlier flight or return home would otherwise go on moving the block against the new
        // one.
        block->stopAllActions();
        block->setScale(BlockUI::kZoomedInScale);
        block->setPosition(home + engine::Vec2(offscreen, 0.0f));
        auto* fly = engine::Spawn::create(
            {engine::EaseExponentialOut::create(engine::MoveTo::create(kDealDuration, home)),
             engine::FadeTo::create(kDealDuration, 255)});
        // The last block of the set, counted when it arrives: a drop meanwhile shortens the set.
        ThreeBlockUI* tray = &_tray;
        auto* arrived = engine::CallFunc::create([tray, i] {
            if (i + 1 == tray->getBlockList().size()) {
                tray->setDetectBlock(true);
            }
        });
        // Starts are staggered by index, so a full set of three is in place after 0.10 + 0.75 =
        // 0.85 seconds.
        engine::Action* deal = engine::Sequence::create(
            {engine::DelayTime::create(kDealDelayStep * static_cast<float>(i)), fly, arrived});
        deal->setTag(kDealActionTag);
        block->runAction(deal);
    }
}
