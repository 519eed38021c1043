// What goes before one of our programs on a shell command line that runs it as a child: in an
// AddressSanitizer build, `env` with the sanitizer's runtime and the GL driver preloaded for that
// program alone (not for a `timeout` before it), so that the child is leak-checked like the tests
// themselves (scripts/sanitizer-preload.sh says why), with the tests' leak suppressions
// (tests/sanitizers/lsan-display.supp); empty in other builds.
#pragma once

#include <string>

inline std::string sanitizerPreloadPrefix()
{
    const std::string preload = VEXEL_CHILD_PRELOAD;
    return preload.empty() ? std::string()
                           : "env LD_PRELOAD='" + preload +
                                 "' LSAN_OPTIONS='suppressions=" + std::string(VEXEL_TEST_SOURCE_DIR) +
                                 "sanitizers/lsan-display.supp' ";
}
