// The points of a drop that cleared lines, where the player is looking: "+33" rises from the
// middle of the cleared lines and fades, and a clear of two or more lines at once adds how many
// under it ("2 lines!"). It only shows what the drop scored; the score itself is kept elsewhere.
//
// Where: over the middle of the cleared rows (their mean height) and of the cleared columns
// (their mean column), so a row and a column meet under it at their crossing; the middle of the
// board along a direction in which nothing cleared. It stays on the board as it rises (near an
// edge it starts a little inside), drawn above the tiles and the landing preview and below a
// held block and the popups. A new clear while one still rises takes its place.
//
// A child of the board, made with the scene; its labels are made once (HaloLabel) and every clear
// reuses them, so between clears it costs nothing but an invisible node.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <vector>

class DropScore;
class HaloLabel;

class PointsFloat : public engine::Node
{
public:
    static constexpr float kPointsFontSize = 110.0f;
    static constexpr float kLinesFontSize = 70.0f;
    static constexpr float kLinesBelow = 100.0f; // from the points' middle to the count's
    static constexpr float kRise = 120.0f;
    static constexpr float kDuration = 0.9f; // rising; the fade takes its last kFadeDuration
    static constexpr float kFadeDuration = 0.4f;
    static constexpr int kActionTag = 7104;
    static constexpr int kMinLinesToCount = 2;

    // nullptr (logged) when the score's font cannot be opened; the game goes on without it.
    [[nodiscard]] static PointsFloat* create();
    [[nodiscard]] bool init() override;

    // Starts the float for a drop: nothing when it cleared no line.
    void show(const DropScore& score);
    void applyNightLook(bool night);

    // The board point over the middle of these rows and columns, before it is kept on the board.
    static engine::Vec2 middleOf(const std::vector<int>& rows, const std::vector<int>& columns);

    // What shows, for tests: the float is visible while it rises.
    HaloLabel* getPointsLabel() const { return _points; }
    HaloLabel* getLinesLabel() const { return _lines; }

protected:
    PointsFloat() = default;

private:
    // `middle` moved inside the board far enough for the whole rise to stay on it.
    engine::Vec2 keptOnBoard(const engine::Vec2& middle) const;

    // Non-owning: children of this node.
    HaloLabel* _points = nullptr;
    HaloLabel* _lines = nullptr;
};
