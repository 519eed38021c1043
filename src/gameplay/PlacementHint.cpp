/*
 * Answers a request for a hint by running one fit search and handing its result to the landing
 * preview or to a message line. The scene calls makeMessage once; after that each show tests
 * isRefused, then searches, then chooses between the preview and showMessage. Nothing is kept
 * between requests but the message node and the tagged action that hides it.
 */
#include "gameplay/PlacementHint.h"

#include "gameplay/BlockPlacement.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/ClearingWave.h"
#include "gameplay/HaloLabel.h"
#include "gameplay/LandingPreview.h"
#include "gameplay/ThreeBlockUI.h"
#include "popups/PopupManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"

#include <vector>

namespace {

constexpr const char* kTag = "game";
const engine::Size kMessageMargin(50.0f, 25.0f);

} // namespace

void PlacementHint::makeMessage(bool night)
{
    _message = HaloLabel::create(kNoFitMessage, kMessageFontSize);
    if (_message == nullptr) {
        engine::log::warn(kTag, "font %s is missing; a hint that finds no fit says nothing",
                          HaloLabel::kFont);
        return;
    }
    // It may stand over a board full of tiles.
    if (!_message->addPlate(kMessageMargin)) {
        engine::log::warn(kTag, "frame %s is missing; the hint's message has no plate",
                          HaloLabel::kPlateFrame);
    }
    _message->applyNightLook(night);
    _message->setVisible(false);
    _parts.board.addChild(_message, BoardUI::kTextZOrder);
}

void PlacementHint::applyNightLook(bool night)
{
    if (_message != nullptr) {
        _message->applyNightLook(night);
    }
}

bool PlacementHint::isRefused() const
{
    return _parts.tray.getCurBlockSelected() != nullptr || _parts.wave.isClearing() || _gameOver ||
           PopupManager::getInstance()->getCurrentPopup() != nullptr;
}

PlacementHint::Answer PlacementHint::show()
{
    if (isRefused()) {
        return Answer::Refused;
    }
    std::vector<BoardCell> cells;
    // The search returns the block and fills cells with its landing place, so the two belong
    // together when they go to the preview.
    const BlockUI* block = _parts.placement.findFirstFit(cells);
    if (block == nullptr) {
        showMessage();
        return Answer::NoneFits;
    }
    if (LandingPreview* preview = _parts.board.getLandingPreview()) {
        preview->showHint(_parts.board.getGrid(), block->getColor(), cells, kShowTime);
    }
    return Answer::Placement;
}

void PlacementHint::showMessage()
{
    if (_message == nullptr) {
        return;
    }
    // A new request may come while the line still fades: the old sequence would hide it too early,
    // and the fade may have left it half transparent.
    _message->stopActionByTag(kMessageActionTag);
    _message->setOpacity(255);
    _message->setVisible(true);
    // Full for 1.0 - 0.2 = 0.8 seconds, then 0.2 of fading: as long as a placement is shown.
    engine::Action* shown = engine::Sequence::create(
        {engine::DelayTime::create(kShowTime - kMessageFade), engine::FadeOut::create(kMessageFade),
         engine::CallFunc::create([message = _message] { message->setVisible(false); })});
    shown->setTag(kMessageActionTag);
    _message->runAction(shown);
}
