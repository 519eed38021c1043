// The end-game popup's header as plain arithmetic, so that it can be checked without nodes: an
// opaque band from the score banner's bottom edge to the top of the screen (the game's own
// trophy and numbers lie around that edge and must not show through), the trophy hanging from
// the banner's top edge, the score under it, "New best!" when the game beat the best score from
// before it, and "No move left". Positions are in the popup's coordinates (origin at the centre
// of the visible area).
#pragma once

struct EndGameHeader
{
    static constexpr float kBannerHeight = 500.0f;
    static constexpr float kBannerGap = 25.0f; // between the popup box's top edge and the banner
    static constexpr float kTrophyInset = 30.0f; // from the banner's top edge
    static constexpr float kScoreGap = 75.0f; // from the trophy's bottom edge to the score's centre
    static constexpr float kLineGap = 85.0f; // from the score's centre to the first line, and between lines

    float bandCentreY = 0.0f;
    float bandHeight = 0.0f;
    float trophyTop = 0.0f;
    float scoreY = 0.0f;
    float newBestY = 0.0f; // meaningful only with a new best
    float noMoveY = 0.0f;

    // `trophyHeight` as drawn (scaled); `newBest` makes room for its line above "No move left".
    static EndGameHeader layOut(float popupHeight, float visibleHeight, float trophyHeight, bool newBest);
    // A new best is a score above 0 that beat the best the player saw during the game.
    static bool isNewBest(int score, int bestBeforeGame) { return score > 0 && score > bestBeforeGame; }
};
