// The one main() of every test program. The layers' hooks are installed as the application start
// installs them, so every layer behaves in a test as it does in the game.
#include "app/LayerHooks.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    LayerHooks::install();
    return RUN_ALL_TESTS();
}
