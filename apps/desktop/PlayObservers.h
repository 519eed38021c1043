// Several watchers of the game scene, which holds one: each call goes to every one added, in
// the order added. Holds them without owning them; each must outlive this.
#pragma once

#include "gameplay/GamePlayObserver.h"

#include <vector>

class PlayObservers : public GamePlayObserver
{
public:
    void add(GamePlayObserver* observer);

    void onOffer(const std::vector<OfferedBlock>& blocks, bool restored) override;
    void onDrop(const DropReport& drop) override;
    void onCleared(const std::vector<BoardCell>& cells) override;
    void onGameOver(const std::vector<OfferedBlock>& blocks) override;
    void onContinue(const std::vector<BoardCell>& freed) override;
    void onRestart() override;

private:
    std::vector<GamePlayObserver*> _observers;
};
