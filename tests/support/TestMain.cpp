// The one main() of every test program. The layers' hooks are installed as the application start
// installs them, so every layer behaves in a test as it does in the game; the process-wide state
// is reset after every test case, so that a program run directly passes as under CTest.
#include "app/LayerHooks.h"
#include "support/FreshProcessState.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    LayerHooks::install();
    // Owned by GoogleTest's listener list from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::FreshProcessState());
    return RUN_ALL_TESTS();
}
