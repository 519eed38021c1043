// A placeholder for a game service the game does not use; signing in to the real one is left
// to the host. No instances.
#pragma once

class GameCenter
{
public:
    // Named by the behaviour; the game calls none of these four (tests do).
    // Always false.
    static bool isLogin();
    // No effect.
    static void login();
    static void getPlayerInfo();
    static void logout();
};
