// The --trace file: one JSON object per line for every deal or restore, drop, clearing, the end
// of the game, continue, restart, scene change and the quit, so that a run can be checked or replayed outside
// the game. It watches the game scene as its GamePlayObserver; the file is opened at construction, flushed
// after every line and closed with the object.
#pragma once

#include "gameplay/GamePlayObserver.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class SceneVexel;

class GameTrace : public GamePlayObserver
{
public:
    // The live game scene is read for the score and the board when an event needs them.
    explicit GameTrace(const std::string& path);
    bool isOpen() const { return _file.is_open(); }

    void onOffer(const std::vector<OfferedBlock>& blocks, bool restored) override;
    void onDrop(const DropReport& drop) override;
    void onCleared(const std::vector<BoardCell>& cells) override;
    void onGameOver(const std::vector<OfferedBlock>& blocks) override;
    void onContinue(const std::vector<BoardCell>& freed) override;
    void onRestart() override;
    // The running scene changed to the one named (written by the launcher, which sees it).
    void onSceneChanged(int sceneId);
    // The last line: what the save at this moment kept (saved = false when the game is over or
    // the save could not be made: then the board as it stands).
    void onQuit(bool saved);

private:
    void writeLine(const std::string& event, const std::string& fields);
    // Score, occupied cells and offer; `asSaved` leaves out the cells of a running wave.
    std::string stateFields(bool asSaved) const;
    static std::string blocksJson(const std::vector<OfferedBlock>& blocks);
    static std::string cellsJson(const std::vector<BoardCell>& cells);
    static std::string numbersJson(const std::vector<int>& numbers);

    std::ofstream _file;
};
