// The score display above the board: the trophy, the current score to its left and the best
// score to its right. It also hands every change of the score to the score records, which keep
// the current game's score and raise the best score.
//
// The best label is refreshed only when the display is made and when a game restarts, so during
// a game it keeps the best score from before the game. The trophy and labels are children; a
// missing frame or font leaves that piece out (logged) and the numbers still count.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine

class ScoreUI : public engine::Node
{
public:
    static constexpr const char* kFont = "Font/Digitalt.ttf";
    static constexpr float kScoreFontSize = 150.0f;
    static constexpr float kBestFontSize = 160.0f;

    [[nodiscard]] static ScoreUI* create(const engine::Size& size);
    using engine::Node::init;
    [[nodiscard]] virtual bool init(const engine::Size& size);
    void initUI();

    void setScore(int score);
    void setHightScore(int best);
    // Adds points (the total saturates at the ends of int), shows the total and hands it to the
    // score records as the current game's score (a new best is written at once). The current
    // score is written only with the board it belongs to, by the save of the game in progress.
    void updateScore(int delta);
    // Shows a restored game's score and makes it the score records' current score, without
    // writing anything: the records hold it already.
    void restoreScore(int score);
    void autoUpdateHighScore();
    void updateColorScore(bool night);

    int getScore() const { return _score; }
    int getHightScore() const { return _best; }
    engine::Label* getScoreLabel() const { return _scoreLabel; }
    engine::Label* getBestLabel() const { return _bestLabel; }
    engine::Sprite* getTrophy() const { return _trophy; }

protected:
    ScoreUI() = default;

private:
    void updateSize();

    int _score = 0;
    int _best = 0;
    // Non-owning: children of this node (nullptr when their asset is missing).
    engine::Sprite* _trophy = nullptr;
    engine::Label* _scoreLabel = nullptr;
    engine::Label* _bestLabel = nullptr;
    engine::Size _trophySize;
};
