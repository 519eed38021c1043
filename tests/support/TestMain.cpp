// The one main() of every test program.
#include "support/FreshProcessState.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Owned by GoogleTest's listener list from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::FreshProcessState());
    return RUN_ALL_TESTS();
}
