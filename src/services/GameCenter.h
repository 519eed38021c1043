// A placeholder for a game service the game does not use; signing in to the real one is left
// to the host. No instances.
#pragma once

class GameCenter
{
public:
    // Always false.
    static bool isLogin();
    // No effect.
    static void login();
    static void getPlayerInfo();
    static void logout();
};
