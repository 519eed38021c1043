// The end-game header's arithmetic, without nodes.
#include "popups/EndGameHeader.h"

#include <gtest/gtest.h>

namespace {

TEST(EndGameHeader, TheBandReachesTheTopOfTheScreenAndTheLinesHangBelowTheTrophy)
{
    // The 975-unit popup on the 2304-unit design screen, the trophy drawn 150 high.
    const EndGameHeader header = EndGameHeader::layOut(975.0f, 2304.0f, 150.0f, false);
    // The banner runs from 512.5 to 1012.5; the band from its bottom edge to the screen's top, 1152.
    EXPECT_FLOAT_EQ(header.bandHeight, 1152.0f - 512.5f);
    EXPECT_FLOAT_EQ(header.bandCentreY, (1152.0f + 512.5f) / 2.0f);
    EXPECT_FLOAT_EQ(header.trophyTop, 1012.5f - 30.0f);
    EXPECT_FLOAT_EQ(header.scoreY, header.trophyTop - 150.0f - 75.0f);
    EXPECT_FLOAT_EQ(header.noMoveY, header.scoreY - 85.0f);
}

TEST(EndGameHeader, ANewBestTakesTheLineUnderTheScoreAndPushesNoMoveLeftDown)
{
    const EndGameHeader plain = EndGameHeader::layOut(975.0f, 2304.0f, 150.0f, false);
    const EndGameHeader best = EndGameHeader::layOut(975.0f, 2304.0f, 150.0f, true);
    EXPECT_FLOAT_EQ(best.newBestY, plain.noMoveY);
    EXPECT_FLOAT_EQ(best.noMoveY, plain.noMoveY - 85.0f);
    EXPECT_FLOAT_EQ(best.scoreY, plain.scoreY);
}

TEST(EndGameHeader, OnAScreenShorterThanTheBannerTheBandEndsWithTheBanner)
{
    const EndGameHeader header = EndGameHeader::layOut(975.0f, 1600.0f, 150.0f, false);
    EXPECT_FLOAT_EQ(header.bandHeight, 500.0f);
    EXPECT_FLOAT_EQ(header.bandCentreY, 762.5f);
}

TEST(EndGameHeader, ANewBestIsAScoreAboveZeroThatBeatTheBestFromBeforeTheGame)
{
    EXPECT_TRUE(EndGameHeader::isNewBest(120, 100));
    EXPECT_FALSE(EndGameHeader::isNewBest(100, 100));
    EXPECT_FALSE(EndGameHeader::isNewBest(90, 100));
    EXPECT_TRUE(EndGameHeader::isNewBest(1, 0));
    EXPECT_FALSE(EndGameHeader::isNewBest(0, 0)); // a game that scored nothing beat nothing
}

} // namespace
