// The best score and the score of the game in progress, kept across launches in the settings
// store. Each number is stored scrambled (ScoreEncoding's binary-text encoding of its decimal text)
// as a triple: the number, a random addend, and number plus addend. A triple whose sum minus
// addend differs from its number is refused and reads as 0, so a value edited by hand does not
// count. None of these writes flushes the store; its own saving carries them.
//
// Owned by GameData; main thread only.
#pragma once

#include <functional>
#include <string>

class UserData
{
public:
    // Best score: number, addend and sum keys.
    static constexpr const char* kKeyHighScore = "key_Vexel";
    static constexpr const char* kKeyHighScoreAddend = "key_0";
    static constexpr const char* kKeyHighScoreSum = "key_101";
    // Score of the game in progress.
    static constexpr const char* kKeyCurrentScore = "key_Vexel10";
    static constexpr const char* kKeyCurrentScoreAddend = "key_010";
    static constexpr const char* kKeyCurrentScoreSum = "key_10110";
    // What an absent number key reads as: the encoding of "0".
    static constexpr const char* kDefaultEncodedNumber = "00000000";
    // Addends are drawn from 0 to kAddendBound - 1: enough to make two writes of one number
    // differ, small enough that number plus addend never leaves the range a reader expects.
    static constexpr int kAddendBound = 1000;

    // Where a score goes to the leaderboard: the leaderboard lives in the services above the
    // storage, so the application start installs it. Without one nothing is submitted.
    using ScoreSubmitter = std::function<void(int score)>;
    static void setScoreSubmitter(ScoreSubmitter submitter);

    // Reads the best score from the store; the current score starts at 0.
    UserData();

    // Records the current score; a strictly higher score than the best also becomes the best,
    // is written and is submitted to the leaderboard.
    void setScore(int score);
    int getScore() const { return _score; }
    // The current score of a restored game: taken as it stands, nothing written or submitted.
    void setRestoredScore(int score) { _score = score; }
    // The best score after the consistency check; a refused one reads as 0 and submits 0.
    int getHightScore();
    void saveHightScore();
    // Replaces the best score with the game service's and writes it; nothing is submitted.
    void scynHightScore(int value);
    void saveCurrentScore();
    // The best score the game in progress is measured against: the one from before it began,
    // as the score display shows it during play (it set it when the game began), so that the
    // end of the game can tell whether the game beat it. Until the display sets it, the best
    // score read at start.
    void setBestBeforeGame(int best) { _bestBeforeGame = best; }
    int getBestBeforeGame() const { return _bestBeforeGame; }
    // The score of the game in progress after the consistency check, 0 when refused.
    int getSavedCurrentScore();

private:
    static void writeTriple(const char* numberKey, const char* addendKey, const char* sumKey, int number);
    // Whether the stored sum minus the stored addend equals `number`.
    static bool tripleHolds(const char* addendKey, const char* sumKey, int number);

    int _score = 0;
    int _highScore = 0;
    int _bestBeforeGame = 0;
};
