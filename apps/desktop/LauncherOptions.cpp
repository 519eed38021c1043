/*
 * Turns the launcher's argument list into a LauncherOptions value and builds the help text. Each
 * argument is split at its first equals sign, matched by name against one chain of branches, and
 * its value is checked by the small number and size parsers above the chain. A branch may store a
 * value before its validity is known, because a refusal returns no options at all. Nothing is
 * printed here: a refusal travels back as an empty optional plus a message in the error string.
 * The help text is written by hand, so a new option needs both a branch and a usage entry.
 */
#include "LauncherOptions.h"

#include <charconv>
#include <limits>

namespace {

// A whole number in [low, high], with nothing after it.
template <typename T> bool parseNumber(const std::string& text, T low, T high, T& out)
{
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks and takes no plus sign, and it accepts a minus sign only
    // for signed types, so "-1" is refused as a seed. Empty text and a number too large for T both
    // come back as a failure. For "12x" the conversion succeeds with 12 but stops at the x, so the
    // comparison with the end refuses it. The out parameter is written only after every test has
    // passed, which leaves the caller's default in place on failure.
    const auto [last, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || last != end || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // The split is at the first lower-case x: "800x600" gives 800 and 600, while "800x600x2"
    // leaves "600x2" for the height and is refused. The npos test must come first, since the
    // substr calls rely on a real position. A good width is stored even when the height then
    // fails, so the outputs count only when the result is true.
    const size_t x = text.find('x');
    return x != std::string::npos && parseNumber(text.substr(0, x), 64, 8192, width) &&
           parseNumber(text.substr(x + 1), 64, 8192, height);
}

} // namespace

// Arguments are taken in order, so when an option is repeated the later one wins. The first
// refused argument ends the parsing, even after --help. The error string is written only on
// refusal.
std::optional<LauncherOptions> LauncherOptions::parse(const std::vector<std::string>& arguments,
                                                      std::string& error)
{
    LauncherOptions options;
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        // Without an equals sign the position is npos and substr returns the whole argument. Only
        // the first sign splits: "--trace=a=b" has the value "a=b".
        const std::string name = argument.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        const std::string value = hasValue ? argument.substr(equals + 1) : std::string();
        bool ok = true;
        if (name == "--help" || name == "-h") {
            options.help = true;
            // A plain switch takes no value, so even "--help=" with nothing after the sign is
            // refused.
            ok = !hasValue;
        } else if (name == "--headless") {
            options.headless = true;
            ok = !hasValue;
        } else if (name == "--no-preview") {
            options.preview = false;
            ok = !hasValue;
        } else if (name == "--data-dir") {
            options.dataDir = value;
            ok = hasValue && !value.empty();
        } else if (name == "--resources") {
            options.resourceDir = value;
            ok = hasValue && !value.empty();
        } else if (name == "--autoplay") {
            // Zero is accepted and equals the default, no built-in player.
            ok = hasValue && parseNumber(value, 0, 1000000, options.autoplay);
        } else if (name == "--screenshot") {
            options.screenshotPath = value;
            ok = hasValue && !value.empty();
        } else if (name == "--seed") {
            // The seed is parsed into a local because parseNumber needs a plain number to write
            // to, while the option is an optional whose emptiness means that no seed was given.
            // "--seed=0" therefore counts as a given seed.
            unsigned int seed = 0;
            ok = hasValue && parseNumber(value, 0u, std::numeric_limits<unsigned int>::max(), seed);
            options.seed = seed;
        } else if (name == "--trace") {
            options.tracePath = value;
            ok = hasValue && !value.empty();
        } else if (name == "--dump-quads") {
            options.quadDumpPath = value;
            ok = hasValue && !value.empty();
        } else if (name == "--frame-times") {
            options.frameTimesPath = value;
            ok = hasValue && !value.empty();
        } else if (name == "--verbose" || name == "-v") {
            options.verbose = true;
            ok = !hasValue;
        } else if (name == "--frames") {
            // Zero is refused here although it is the field's default: running without a frame
            // limit is asked for by leaving the option out. The type is spelled out because the
            // int 1 and the 64-bit maximum would otherwise deduce different types for T.
            ok = hasValue &&
                 parseNumber<uint64_t>(value, 1, std::numeric_limits<uint64_t>::max(), options.frames);
        } else if (name == "--size") {
            ok = hasValue && parseSize(value, options.windowWidth, options.windowHeight);
            options.sizeGiven = true;
        } else if (name == "--renderer") {
            ok = hasValue && engine::parseRendererRequest(value, options.renderer);
        } else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        // Every recognised option ends here, so a missing, unwanted or malformed value gives the
        // same message, quoting the argument as it was typed.
        if (!ok) {
            error = "bad value in " + argument;
            return std::nullopt;
        }
    }
    return options;
}

// The first + joins a literal to a std::string, which makes the rest string concatenation; the
// adjacent literals after it merge into one at compile time. The defaults quoted in the text (300
// frames, 768x1152) are typed by hand and must be changed together with kDefaultHeadlessFrames,
// windowWidth and windowHeight.
std::string LauncherOptions::usage(const std::string& program)
{
    return "Usage: " + program +
           " [options]\n"
           "Plays Vexel, the 10 x 10 block puzzle: drag blocks from the tray onto the board.\n"
           "Keys: 1, 2, 3 pick the block in that slot of the tray (another while one is held\n"
           "sends that one back); the arrow keys move it one cell at a time over the board;\n"
           "Enter drops it; Escape sends it back to the tray. Without a held block Escape\n"
           "opens the pause popup, or closes the popup on show, and H shows for a second\n"
           "where a block on offer fits (or says that none does); a new game starts from the\n"
           "end-game popup's replay. On a popup or the menu the arrow keys move a highlight\n"
           "between the buttons and Enter presses the highlighted one (the first press only\n"
           "shows it). F11 switches between full screen and the window; the window opens\n"
           "where it was left (place, size and full screen; --size wins over the size).\n"
           "Game controller: the right and left shoulder buttons pick the first and the last\n"
           "block on offer, and the next one along while one is held; the d-pad or the left\n"
           "stick moves it a cell; A drops it; B sends it back; Y shows the hint as H does;\n"
           "Start pauses (a held block goes back first). With a popup open B and Start close\n"
           "it as Escape does, and the d-pad and A work the highlight. A touch screen plays\n"
           "as the mouse, one finger at a time.\n"
           "Menu: the big button plays; the small ones rate the game (the desktop has no store,\n"
           "a note at the bottom says so), show the achievements and the ten best games of this\n"
           "machine (kept beside the settings; the popup's button or Escape closes them), and\n"
           "switch sound, music and night mode. The end-game popup's camera saves a picture in\n"
           "your pictures folder (xdg-user-dir PICTURES, else ~/Pictures) as\n"
           "\"Vexel <date> <time>.png\" and a note says where.\n"
           "\n"
           "  --help             show this text and exit\n"
           "  --data-dir=DIR     the writable directory for settings and the saved game\n"
           "                     (default: $VEXEL_DATA_DIR, else ~/.local/share/vexel/)\n"
           "  --resources=DIR    the folder of the game's images, fonts and sounds\n"
           "                     (default: $VEXEL_RESOURCE_DIR, else resources/ beside the\n"
           "                     program, else ../share/vexel/ from the program's folder as\n"
           "                     installed, else the build tree's)\n"
           "  --headless         no window and no sound device (frames are drawn off-screen)\n"
           "  --autoplay=N       a built-in player makes N drops through real touches, then the\n"
           "                     game saves and quits as if the window were closed\n"
           "  --screenshot=FILE  write the last frame as a PNG on exit\n"
           "  --seed=S           seed of the generator for colours and rotations (default: the time)\n"
           "  --trace=FILE       write one JSON object per line for deals, drops, clearings and the\n"
           "                     end of the game (see README.md, \"Playing on the desktop\")\n"
           "  --frames=N         stop after N frames (headless default without --autoplay: 300)\n"
           "  --size=WxH         window size in screen points (default: where the window was\n"
           "                     left, else 768x1152)\n"
           "  --renderer=KIND    what draws the window: gl (GLES 2), software (SDL's own, no\n"
           "                     GL loaded) or auto (default: software where no GPU shows)\n"
           "  --verbose          also the debug lines (every drop's host calls); VEXEL_LOG_LEVEL\n"
           "                     names any level\n"
           "  --dump-quads=FILE  write the quads of the last frame on exit, for bench/raw_frame\n"
           "  --frame-times=FILE write every frame's time in the window (present to present, and\n"
           "                     the work in it) to FILE on exit, with what happened in the frame\n"
           "  --no-preview       no landing preview while dragging, and blocks that fit nowhere\n"
           "                     are not dimmed (this run only)\n";
}
