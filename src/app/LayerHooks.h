// The lower layers' hooks into the higher ones, installed once at the application start: the
// music switch of the settings (the sound helper), the leaderboard of the score records, the
// game-over query of the services and popups (the game scene's flag), and the scene name that
// the analytics report (the scene registry). Installing again changes nothing.
#pragma once

class LayerHooks
{
public:
    static void install();
};
