// vexel: the desktop launcher. See `vexel --help` and README.md, "Playing on the desktop".
#include "DesktopLauncher.h"
#include "LauncherOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "vexel";
    std::string error;
    // Skips argv[0], the program's own name, which parse would refuse as an unknown option.
    const auto options = LauncherOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        // A refusal goes to stderr with status 2, while requested help goes to stdout with status
        // 0, so scripts can tell them apart.
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                     LauncherOptions::usage(program).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(LauncherOptions::usage(program).c_str(), stdout);
        return 0;
    }
    // Reached only with accepted options and no help request; run's result becomes the exit
    // status.
    DesktopLauncher launcher(*options);
    return launcher.run();
}
