#include "support/FreshProcessState.h"

#include "app/LayerHooks.h"
#include "engine/backends/Backends.h"
#include "engine/base/ProcessState.h"
#include "support/JournalScene.h"

#include <cstdlib>

extern char** environ;

namespace engine::test {

namespace {

std::vector<std::string> currentEnvironment()
{
    std::vector<std::string> entries;
    // environ itself can be null, for instance after clearenv(), so both the array and its end
    // marker are tested.
    for (char** entry = environ; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

void restoreEnvironment(const std::vector<std::string>& environment)
{
    // Walks a copy of the entries, since unsetenv() changes the environ array while the loop runs.
    // Clearing everything first also removes variables that the test added.
    for (const std::string& entry : currentEnvironment()) {
        ::unsetenv(entry.substr(0, entry.find('=')).c_str());
    }
    for (const std::string& entry : environment) {
        // Splits at the first '=' only: "A=b=c" becomes the name A and the value "b=c". An entry
        // without '=' is skipped.
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) {
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }
}

} // namespace

// The snapshot is taken here, so the listener has to be constructed before any test changes a
// variable.
FreshProcessState::FreshProcessState() : _environment(currentEnvironment())
{
}

void FreshProcessState::OnTestEnd(const ::testing::TestInfo& /*test*/)
{
    resetProcessState(_environment);
}

void resetProcessState(const std::vector<std::string>& environment)
{
    // The journals point into the test case that has ended: they stop before any scene goes.
    JournalScene::stopAllJournals();
    // Everything process-wide enlisted itself when it was made or first changed.
    ProcessState::resetAll();
    restoreEnvironment(environment);
    installWiring();
}

void installWiring()
{
    installBackends();
    LayerHooks::install();
}

} // namespace engine::test
