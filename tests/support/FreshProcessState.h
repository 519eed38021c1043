// Puts the process back as a fresh test program finds it after every test case, so that a test
// program run directly passes as it does with one process per case: everything process-wide
// (every ProcessSingleton and ProcessValue that was made or changed enlisted itself in
// engine::ProcessState: the director and its scene, the engine's services, the game's
// instances, pointers and flags, the host bridge, the clock and random sources, the log), the
// environment variables, and the wiring (installWiring).
//
// TestMain installs it for every test program. It runs once a test case has ended, after its
// fixture (and any TempDataDir in it) is gone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

class FreshProcessState : public ::testing::EmptyTestEventListener
{
public:
    // Remembers the environment the program started with.
    FreshProcessState();

    void OnTestEnd(const ::testing::TestInfo& test) override;

private:
    std::vector<std::string> _environment;
};

// What OnTestEnd does, for a test that must start over in the middle.
void resetProcessState(const std::vector<std::string>& environment);

// The backends and the layers' hooks, as the run loops and the application start install them:
// wiring, which the process reset keeps; installed again after it, in case a case replaced one.
void installWiring();

} // namespace engine::test
