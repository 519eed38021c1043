// The one main() of every test program. The backends and the layers' hooks are installed as the
// run loops and the application start install them, so every layer behaves in a test as it does
// in the game; the process-wide state is reset after every test case (and the wiring installed
// again, in case the case replaced a hook), so that a program run directly passes as under
// CTest. The entry points that a test runs in a child process of its own (suites named
// "...ChildProcess") are left out unless a filter names them.
#include "support/FreshProcessState.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker's suppressions built into every test program: the block libdbus keeps of the
// session bus connection SDL opens when a display is named (tests/sanitizers/lsan-display.supp,
// which the programs a test starts are given, says more).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(filter) == "*") {
        GTEST_FLAG_SET(filter, "-" VEXEL_TEST_CHILD_PROCESS_SUITES);
    }
    engine::test::installWiring();
    // Owned by GoogleTest's listener list from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::FreshProcessState());
    return RUN_ALL_TESTS();
}
