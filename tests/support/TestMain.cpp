// The one main() of every test program. The backends and the layers' hooks are installed as the
// run loops and the application start install them, so every layer behaves in a test as it does
// in the game; the process-wide state is reset after every test case (and the wiring installed
// again, in case the case replaced a hook), so that a program run directly passes as under
// CTest. The entry points that a test runs in a child process of its own (suites named
// "...ChildProcess") are left out unless a filter names them.
#include "support/FreshProcessState.h"

#include <gtest/gtest.h>

#include <dlfcn.h> // Required for: dlopen(), dlinfo(), keeping the GL libraries mapped
#include <link.h> // Required for: struct link_map, where libEGL_mesa lies

#include <string>

namespace {

// Under AddressSanitizer: SDL and the EGL loader open Mesa's libraries for every off-screen
// target and close them again before the leak check, which then finds their still-held blocks
// in a library it cannot name (or meets it half unmapped). Opened here once and never unloaded,
// they stay mapped to the end and their memory stays reachable. The launcher's children get the
// same through LD_PRELOAD (scripts/sanitizer-preload.sh); a test program cannot preload for
// itself without its children, shells and Python among them, inheriting the sanitizer.
void keepGlLibrariesMapped()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kMode = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;
    for (const char* name : {"libEGL.so.1", "libGLESv2.so.2"}) {
        static_cast<void>(dlopen(name, kMode)); // absent on this machine: nothing to keep
    }
    void* mesa = dlopen("libEGL_mesa.so.0", kMode);
    link_map* where = nullptr;
    if (mesa != nullptr && dlinfo(mesa, RTLD_DI_LINKMAP, &where) == 0 && where != nullptr) {
        std::string driver = where->l_name;
        driver = driver.substr(0, driver.rfind('/') + 1) + "dri/swrast_dri.so";
        static_cast<void>(dlopen(driver.c_str(), kMode));
    }
#endif
}

} // namespace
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
    keepGlLibrariesMapped();
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(filter) == "*") {
        GTEST_FLAG_SET(filter, "-" VEXEL_TEST_CHILD_PROCESS_SUITES);
    }
    engine::test::installWiring();
    // Owned by GoogleTest's listener list from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new engine::test::FreshProcessState());
    return RUN_ALL_TESTS();
}
