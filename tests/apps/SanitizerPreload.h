// The start of a shell command line that runs one of our programs as a child: in an
// AddressSanitizer build, with the sanitizer's runtime and the GL driver preloaded, so that the
// child is leak-checked like the tests themselves (scripts/sanitizer-preload.sh says why); empty
// in other builds.
#pragma once

#include <string>

inline std::string sanitizerPreloadPrefix()
{
    const std::string preload = VEXEL_CHILD_PRELOAD;
    return preload.empty() ? std::string() : "LD_PRELOAD='" + preload + "' ";
}
