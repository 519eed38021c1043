// The one main() of every test program. The backends and the layers' hooks are installed as the
// run loops and the application start install them, so every layer behaves in a test as it does in the game;
// the process-wide state is reset after every test case, so that a program run directly passes as under
// CTest.
#include "app/LayerHooks.h"
#include "engine/backends/Backends.h"
#include "support/FreshProcessState.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    engine::installBackends();
    LayerHooks::install();
    // Owned by GoogleTest's listener list from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::FreshProcessState());
    return RUN_ALL_TESTS();
}
