/*
 * Writes the course of a game as text, one JSON object to a line, each with its event name and the
 * director's frame count. The observer calls build their fields with the small JSON helpers and
 * hand them to writeLine(), which adds the common start and closes the object. Where an event
 * needs more than its arguments carry, the state is read from the live scene through ManagerAll,
 * so it is the state at the moment of the call.
 */
#include "GameTrace.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "shell/ManagerAll.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Gives 90 for 90.0 and 0.5 for 0.5. JSON has no form for infinity or not-a-number, so these
// become null.
std::string number(float value)
{
    // Angles and positions are whole numbers in practice; keep them readable as such.
    std::ostringstream text;
    if (std::isfinite(value) && value == std::trunc(value)) {
        text << static_cast<long long>(value);
    } else if (std::isfinite(value)) {
        text << value;
    } else {
        text << "null";
    }
    return text.str();
}

} // namespace

// An earlier trace at the same path is emptied. If the file can't be opened the error is logged
// once here, and writeLine() then drops its lines quietly, so the game runs on untraced.
GameTrace::GameTrace(const std::string& path) : _file(path, std::ios::out | std::ios::trunc)
{
    if (!_file.is_open()) {
        engine::log::error("trace", "cannot write the trace file %s", path.c_str());
    }
}

std::string GameTrace::blocksJson(const std::vector<OfferedBlock>& blocks)
{
    std::string json = "[";
    for (size_t i = 0; i < blocks.size(); ++i) {
        json += i == 0 ? "" : ",";
        json += "{\"blockType\":" + std::to_string(static_cast<int>(blocks[i].blockType)) +
                ",\"angle\":" + number(blocks[i].angle) +
                ",\"colour\":" + std::to_string(static_cast<int>(blocks[i].colour)) + "}";
    }
    return json + "]";
}

// Cells (3,4) and (5,6) give [[3,4],[5,6]]; an empty list gives [].
std::string GameTrace::cellsJson(const std::vector<BoardCell>& cells)
{
    std::string json = "[";
    for (size_t i = 0; i < cells.size(); ++i) {
        json += i == 0 ? "[" : ",[";
        json += std::to_string(cells[i].x);
        json += ',';
        json += std::to_string(cells[i].y);
        json += ']';
    }
    return json + "]";
}

std::string GameTrace::numbersJson(const std::vector<int>& numbers)
{
    std::string json = "[";
    for (size_t i = 0; i < numbers.size(); ++i) {
        json += i == 0 ? "" : ",";
        json += std::to_string(numbers[i]);
    }
    return json + "]";
}

// Returns the score, occupied cells and offered blocks as fields that begin with a comma, ready to
// follow others in writeLine(). With `asSaved` the cells still being cleared are taken out.
std::string GameTrace::stateFields(bool asSaved) const
{
    const SceneVexel* scene = ManagerAll::sceneVexel;
    // Outside a game the same three fields are written with zero and empty lists, so a reader
    // finds them in either case.
    if (scene == nullptr) {
        return ",\"score\":0,\"cells\":[],\"blocks\":[]";
    }
    std::vector<BoardCell> occupied;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        if (!scene->getBoard()->isAvailableAtIndex(i)) {
            occupied.push_back(BoardGrid::cellOf(i));
        }
    }
    if (asSaved) {
        // A save leaves out the tiles of a wave still running: the board as it will be once the
        // wave has ended.
        for (const TileUI* tile : scene->getClearingTiles()) {
            const BoardCell cell{static_cast<int>(tile->getPosInBoard().x),
                                 static_cast<int>(tile->getPosInBoard().y)};
            // A clearing tile whose cell is already free on the board matches nothing here, and
            // the list stays as it is.
            occupied.erase(std::remove(occupied.begin(), occupied.end(), cell), occupied.end());
        }
    }
    std::vector<OfferedBlock> blocks;
    for (const BlockUI* block : scene->getTray()->getBlockList()) {
        blocks.push_back({block->getBlockType(), block->getRotation(), block->getColor()});
    }
    return ",\"score\":" + std::to_string(scene->getScoreUI()->getScore()) +
           ",\"cells\":" + cellsJson(occupied) + ",\"blocks\":" + blocksJson(blocks);
}

// `fields` must be empty or start with a comma, since it is put straight after the frame number.
// Neither argument is escaped, so text with quotes or backslashes would break the line.
void GameTrace::writeLine(const std::string& event, const std::string& fields)
{
    if (!_file.is_open()) {
        return;
    }
    _file << "{\"event\":\"" << event << "\",\"frame\":" << engine::Director::getInstance()->getTotalFrames()
          << fields << "}\n";
    // Flushing after each line hands it to the system at once, so the events before a crash or
    // kill are not lost in the stream's buffer.
    _file.flush();
}

void GameTrace::onOffer(const std::vector<OfferedBlock>& blocks, bool restored)
{
    if (restored) {
        // A restore also brings back the board and the score.
        writeLine("restore", stateFields(false));
        return;
    }
    writeLine("deal", ",\"blocks\":" + blocksJson(blocks));
}

void GameTrace::onDrop(const DropReport& drop)
{
    writeLine("drop", ",\"blockType\":" + std::to_string(static_cast<int>(drop.block.blockType)) +
                          ",\"angle\":" + number(drop.block.angle) +
                          ",\"colour\":" + std::to_string(static_cast<int>(drop.block.colour)) +
                          ",\"cells\":" + cellsJson(drop.cells) + ",\"rows\":" + numbersJson(drop.rows) +
                          ",\"columns\":" + numbersJson(drop.columns) + ",\"points\":" +
                          std::to_string(drop.points) + ",\"score\":" + std::to_string(drop.scoreAfter));
}

void GameTrace::onCleared(const std::vector<BoardCell>& cells)
{
    writeLine("cleared", ",\"cells\":" + cellsJson(cells));
}

void GameTrace::onGameOver(const std::vector<OfferedBlock>& blocks)
{
    // The observer call brings only the blocks, so the score comes from the live scene, or is 0
    // without one.
    const int score =
        ManagerAll::sceneVexel == nullptr ? 0 : ManagerAll::sceneVexel->getScoreUI()->getScore();
    writeLine("gameover", ",\"score\":" + std::to_string(score) + ",\"blocks\":" + blocksJson(blocks));
}

void GameTrace::onContinue(const std::vector<BoardCell>& freed)
{
    writeLine("continue", ",\"freed\":" + cellsJson(freed));
}

void GameTrace::onRestart()
{
    writeLine("restart", "");
}

void GameTrace::onSceneChanged(int sceneId)
{
    writeLine("scene", ",\"scene\":" + std::to_string(sceneId));
}

// `saved` is written as a flag and also picks the form of the board: after a save the cells of a
// running wave are left out, otherwise the board is given as it stands.
void GameTrace::onQuit(bool saved)
{
    writeLine("quit", std::string(",\"saved\":") + (saved ? "true" : "false") + stateFields(saved));
}
