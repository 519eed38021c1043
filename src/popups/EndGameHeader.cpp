/*
 * Stacks the end-game header downwards by fixed steps from one anchor, the banner's centre, with y
 * growing upwards.
 */
#include "popups/EndGameHeader.h"

#include <algorithm>

EndGameHeader EndGameHeader::layOut(float popupHeight, float visibleHeight, float trophyHeight, bool newBest)
{
    EndGameHeader header;
    const float bannerY = popupHeight / 2.0f + kBannerGap + kBannerHeight / 2.0f;
    const float bannerBottom = bannerY - kBannerHeight / 2.0f;
    // A banner reaching above the visible area lifts the band's top with it, so the band is at
    // least kBannerHeight tall.
    const float screenTop = std::max(visibleHeight / 2.0f, bannerY + kBannerHeight / 2.0f);
    header.bandCentreY = (screenTop + bannerBottom) / 2.0f;
    header.bandHeight = screenTop - bannerBottom;
    header.trophyTop = bannerY + kBannerHeight / 2.0f - kTrophyInset;
    header.scoreY = header.trophyTop - trophyHeight - kScoreGap;
    float lineY = header.scoreY - kLineGap;
    if (newBest) {
        header.newBestY = lineY;
        lineY -= kLineGap;
    }
    header.noMoveY = lineY;
    return header;
}
