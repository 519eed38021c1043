// Puts the process back as a fresh test program finds it after every test case, so that a test
// program run directly passes as it does with one process per case: the director and its
// scene, every process-wide instance of the engine, storage, services and shell, the game's
// process-wide pointers and flags, the installed host bridge, the replaced clock and random
// sources, the log level and sink, and the environment variables.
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

} // namespace engine::test
