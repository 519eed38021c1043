// The game in progress on disk: whether a saved game is there to come back (a saved current
// score of at least 1 and both snapshot files loading), putting it back on the board and the
// tray, the save itself, and discarding a finished game.
//
// A save is whole: the blocks on offer, the tiles on the board and the score, committed as one
// (DataGameStorage::handOverGameInProgress). The frame hands it to the disk writer and goes on;
// only the host's save request waits for the disk. Tiles of a wave still running are as good as gone and
// are left out, so a save during a wave is the board as it will be once the wave has ended.
// Nothing is saved while the game is over: the finished game was discarded when it ended. A
// save that cannot be made returns false (the storage logs why): the last one that counted
// stands, its board with its score.
//
// The restore runs while the scene is built, before the wave exists, so that side is static.
// Non-owning: the board, the tray and the wave are the scene's; it reads the process-wide
// game-over flag it is given.
#pragma once

class BoardUI;
class ClearingWave;
class ScoreUI;
class ThreeBlockUI;

class GameSave
{
public:
    GameSave(const BoardUI& board, const ThreeBlockUI& tray, const ClearingWave& wave, const bool& gameOver)
        : _board(board), _tray(tray), _wave(wave), _gameOver(gameOver)
    {
    }

    // Whether a saved game is there, the files loaded in the order given (the board loads the
    // tiles first, the tray the blocks first).
    static bool loadSnapshot(bool tilesFirst);
    // The loaded tiles onto the board.
    static void restoreTiles(BoardUI& board);
    // The loaded blocks onto the tray, and the saved score onto the score display.
    static void restoreBlocks(ThreeBlockUI& tray, ScoreUI* score);
    // Forgets the saved game (a finished game must not come back at the next start).
    static void discard();

    // Hands the game on screen over to be committed as one (see above), and returns at once;
    // nothing while the game is over.
    void handOver() const;
    // The same, returning once it is on disk: false when it could not be written, true without
    // writing while the game is over.
    [[nodiscard]] bool save() const;

private:
    const BoardUI& _board;
    const ThreeBlockUI& _tray;
    const ClearingWave& _wave;
    const bool& _gameOver;
};
