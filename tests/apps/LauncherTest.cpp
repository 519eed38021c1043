// The desktop launcher: its options, and whole headless runs of `vexel` as a child process.
#include "LauncherOptions.h"
#include "SanitizerPreload.h"
#include "WindowGeometryFile.h"

#include "support/CraftedSnapshot.h"
#include "support/TempDataDir.h"
#include "support/WindowDisplay.h"

#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h> // Required for: WEXITSTATUS of the launcher and of python

namespace {

struct ChildRun
{
    int exitCode = -1;
    std::string output;
};

// Runs a shell command line, standard error folded into the output.
ChildRun runCommand(const std::string& command)
{
    ChildRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.output += buffer;
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// In a sanitizer build the launcher is checked for memory errors and leaks: a report makes the
// exit code non-zero. A run that hangs is ended after 100 s (exit code 124), so it fails instead
// of outliving the test.
ChildRun runVexel(const std::string& arguments, const std::string& logLevel = "warning")
{
    return runCommand("VEXEL_LOG_LEVEL=" + logLevel + " SDL_AUDIODRIVER=dummy timeout 100 " +
                      sanitizerPreloadPrefix() + "'" + VEXEL_LAUNCHER_PATH + "' " + arguments);
}

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int countLines(const std::string& text, const std::string& needle)
{
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(LauncherOptions, ParsesEveryOptionAndRefusesBadOnes)
{
    std::string error;
    const auto options =
        LauncherOptions::parse({"--headless", "--data-dir=/tmp/d", "--autoplay=12", "--seed=7",
                                "--screenshot=s.png", "--trace=t.jsonl", "--frames=90", "--size=400x600",
                                "--resources=/opt/vexel", "--frame-times=f.txt", "--renderer=software"},
                               error);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_EQ(options->resourceDir, "/opt/vexel");
    EXPECT_EQ(options->autoplay, 12);
    EXPECT_EQ(options->seed, 7u);
    EXPECT_EQ(options->screenshotPath, "s.png");
    EXPECT_EQ(options->tracePath, "t.jsonl");
    EXPECT_EQ(options->frames, 90u);
    EXPECT_EQ(options->windowWidth, 400);
    EXPECT_EQ(options->windowHeight, 600);
    EXPECT_EQ(options->frameTimesPath, "f.txt");
    EXPECT_TRUE(options->sizeGiven);
    EXPECT_EQ(options->renderer, engine::RendererRequest::Software);

    const auto defaults = LauncherOptions::parse({}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_FALSE(defaults->headless);
    EXPECT_EQ(defaults->autoplay, 0);
    EXPECT_FALSE(defaults->seed.has_value());
    EXPECT_FALSE(defaults->sizeGiven);
    EXPECT_EQ(defaults->renderer, engine::RendererRequest::Auto);
    for (const auto& [argument, renderer] : {std::pair{"--renderer=gl", engine::RendererRequest::Gl},
                                             std::pair{"--renderer=auto", engine::RendererRequest::Auto}}) {
        const auto named = LauncherOptions::parse({argument}, error);
        ASSERT_TRUE(named.has_value()) << argument;
        EXPECT_EQ(named->renderer, renderer) << argument;
    }

    const char* const refused[] = {
        "--autoplay=-1",     "--autoplay=x", "--autoplay", "--seed=",        "--seed=4294967296",
        "--data-dir=",       "--resources=", "--frames=0", "--size=10x10",   "--size=800",
        "--headless=yes",    "--colour=red", "play",       "--frame-times=", "--renderer",
        "--renderer=vulkan", "--renderer=GL"};
    for (const char* argument : refused) {
        SCOPED_TRACE(argument);
        error.clear();
        EXPECT_FALSE(LauncherOptions::parse({argument}, error).has_value());
        EXPECT_NE(error.find(argument), std::string::npos);
    }
}

TEST(Launcher, HelpListsTheOptionsAndABadOptionIsRefused)
{
    const ChildRun help = runVexel("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--data-dir=DIR", "--headless", "--autoplay=N", "--screenshot=FILE", "--seed=S", "--trace=FILE"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.output.find("H shows"), std::string::npos) << "the hint's key";
    for (const char* button : {"rate the game", "ten best games", "Escape closes them", "~/Pictures"}) {
        EXPECT_NE(help.output.find(button), std::string::npos) << button;
    }
    const ChildRun bad = runVexel("--autoplay=lots");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("--autoplay=lots"), std::string::npos);
}

// Without a display SDL would open its offscreen "window" and the game would run unseen for
// ever: the launcher says so in one line, names --headless and ends with 1.
TEST(Launcher, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    engine::test::TempDataDir data;
    // SDL's own order without a display, shortened to one driver that cannot open and then the
    // fallback, so that no display of this machine takes part.
    const ChildRun run = runCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11,offscreen VEXEL_LOG_LEVEL=info timeout 100 " +
        sanitizerPreloadPrefix() + "'" + VEXEL_LAUNCHER_PATH + "' --frames=5 --data-dir='" + data.path() +
        "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(countLines(run.output, ""), 1) << run.output;
    EXPECT_NE(run.output.find("cannot open a window"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

// In a window (skipped without a display): the window opens where the last run left it, a size
// given on the command line wins over the one kept, and a headless run keeps no place at all.
TEST(Launcher, AWindowOpensWhereItWasLeftASizeGivenWinsAndHeadlessKeepsNoPlace)
{
    if (!engine::test::windowDisplayAvailable()) {
        GTEST_SKIP() << "no display to open a window on";
    }
    engine::test::TempDataDir data;
    const std::string place = data.file(WindowGeometryFile::kFileName);
    ASSERT_TRUE(WindowGeometryFile(place).save({50, 40, 320, 400, false}));
    const std::string dataDir = " --data-dir='" + data.path() + "'";

    const ChildRun sized = runVexel("--frames=20 --size=360x480" + dataDir, "info");
    ASSERT_EQ(sized.exitCode, 0) << sized.output;
    EXPECT_NE(sized.output.find("window 360x480 points"), std::string::npos) << sized.output;
    EXPECT_EQ(WindowGeometryFile(place).load(), (engine::WindowGeometry{50, 40, 360, 480, false}));

    const ChildRun kept = runVexel("--frames=20" + dataDir, "info");
    ASSERT_EQ(kept.exitCode, 0) << kept.output;
    EXPECT_NE(kept.output.find("window 360x480 points"), std::string::npos) << kept.output;

    std::filesystem::remove(place);
    const ChildRun headless = runVexel("--headless --frames=5" + dataDir);
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_FALSE(std::filesystem::exists(place));
}

TEST(Launcher, TheFirstFrameLoadsNeitherTheSoundNorTheWebLibraries)
{
    // They are opened at their first use; a headless run opens no sound device and sends nothing.
    engine::test::TempDataDir data;
    const ChildRun run =
        runCommand("LD_DEBUG=files VEXEL_LOG_LEVEL=info timeout 100 " + sanitizerPreloadPrefix() + "'" +
                   VEXEL_LAUNCHER_PATH + "' --headless --frames=1 --data-dir='" + data.path() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("first frame drawn"), std::string::npos);
    EXPECT_NE(run.output.find("libSDL2-2.0.so"), std::string::npos) << "the loader's trace is missing";
    for (const char* library : {"libSDL2_mixer", "libcurl"}) {
        EXPECT_EQ(run.output.find(library), std::string::npos) << library;
    }
}

TEST(Launcher, AHeadlessAutoplayRunSavesAndTheNextRunFindsTheSameGame)
{
    engine::test::TempDataDir data;
    const std::string dataDir = data.file("game");
    const std::string first = data.file("first.jsonl");
    const std::string second = data.file("second.jsonl");
    const std::string shot = data.file("last.png");

    const ChildRun play = runVexel("--headless --autoplay=9 --seed=11 --data-dir='" + dataDir +
                                   "' --trace='" + first + "' --screenshot='" + shot + "'");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    // No saved game: the menu first; the player presses play and the game deals.
    const std::string trace = readText(first);
    EXPECT_EQ(trace.rfind("{\"event\":\"scene\",\"frame\":0,\"scene\":3}\n", 0), 0u) << trace;
    const size_t game = trace.find("\"scene\":2");
    ASSERT_NE(game, std::string::npos) << trace;
    EXPECT_LT(game, trace.find("{\"event\":\"deal\""));
    EXPECT_EQ(countLines(trace, "\"event\":\"scene\""), 2);
    EXPECT_EQ(countLines(trace, "\"event\":\"drop\""), 9);
    EXPECT_EQ(countLines(trace, "\"event\":\"deal\""), 4); // the first set, and one after every third drop
    EXPECT_EQ(countLines(trace, "\"event\":\"quit\",\"frame\":"), 1);
    EXPECT_NE(trace.find("\"saved\":true"), std::string::npos);

    // The last frame: the board's background tiles on the remote (white) background.
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(shot));
    EXPECT_EQ(image.getWidth(), 768);
    EXPECT_EQ(image.getHeight(), 1152);
    EXPECT_EQ(image.getPixel(5, 5), engine::Color4B(255, 255, 255, 255));

    const ChildRun again = runVexel("--headless --size=192x288 --frames=3 --data-dir='" + dataDir +
                                    "' --trace='" + second + "'");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // A saved game: straight into the game scene, which restores it.
    const std::string restored = readText(second);
    EXPECT_EQ(restored.rfind("{\"event\":\"scene\",\"frame\":0,\"scene\":2}\n{\"event\":\"restore\"", 0), 0u)
        << restored;

    // The traces replay into one consistent game, and the second run restored what the first
    // saved: score, board and offer.
    const ChildRun check = runCommand("python3 '" + std::string(VEXEL_TEST_SOURCE_DIR) +
                                      "apps/check_trace.py' '" + first + "' '" + second + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(Launcher, ASaveThatCannotBeWrittenSaysSoAndTheNextRunFindsTheLastSavedMoment)
{
    engine::test::TempDataDir data;
    const std::string dataDir = data.file("game");
    const std::string first = data.file("first.jsonl");
    const std::string second = data.file("second.jsonl");
    const std::string third = data.file("third.jsonl");
    ASSERT_EQ(
        runVexel("--headless --autoplay=3 --seed=11 --data-dir='" + dataDir + "' --trace='" + first + "'")
            .exitCode,
        0);
    // A directory where the next save writes the board: every save of the second run fails.
    std::filesystem::create_directory(dataDir + "/dataTitleUpStorage.plist.new");
    const ChildRun blocked =
        runVexel("--headless --autoplay=2 --seed=12 --data-dir='" + dataDir + "' --trace='" + second + "'");
    ASSERT_EQ(blocked.exitCode, 0) << blocked.output;
    EXPECT_NE(blocked.output.find("could not write"), std::string::npos) << blocked.output;
    const std::string trace = readText(second);
    EXPECT_EQ(countLines(trace, "\"event\":\"drop\""), 2);
    EXPECT_EQ(countLines(trace, "\"event\":\"quit\",\"frame\":"), 1);
    EXPECT_NE(trace.find("\"saved\":false"), std::string::npos) << trace;

    // The third run restores what the first one saved: the same score with the same board.
    ASSERT_EQ(runVexel("--headless --frames=3 --data-dir='" + dataDir + "' --trace='" + third + "'").exitCode,
              0);
    const ChildRun check = runCommand("python3 '" + std::string(VEXEL_TEST_SOURCE_DIR) +
                                      "apps/check_trace.py' '" + first + "' '" + third + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

TEST(Launcher, ALongAutoplayRunPlaysManyGamesThroughTheEndGamePopup)
{
    engine::test::TempDataDir data;
    const std::string dataDir = data.file("game");
    const std::string first = data.file("first.jsonl");
    const std::string second = data.file("second.jsonl");
    const ChildRun play = runVexel("--headless --size=192x288 --autoplay=150 --seed=5 --data-dir='" +
                                       dataDir + "' --trace='" + first + "'",
                                   "info");
    ASSERT_EQ(play.exitCode, 0) << play.output;
    // The desktop host logs the game's requests in the order they were made: the banner shown
    // when the scene is built, hidden at the end of the first game.
    const size_t shown = play.output.find("host: showBannerAdmob()");
    const size_t hidden = play.output.find("host: hideBanner()");
    ASSERT_NE(shown, std::string::npos) << play.output;
    ASSERT_NE(hidden, std::string::npos) << play.output;
    EXPECT_LT(shown, hidden);
    // The rewarded video of the continue is the desktop host's stand-in.
    EXPECT_NE(play.output.find("host: showRewardedVideo(): a rewarded video plays"), std::string::npos);

    // Game over, the continue offered by the popup is taken once, the next game over replays.
    const std::string trace = readText(first);
    EXPECT_EQ(countLines(trace, "\"event\":\"drop\""), 150);
    EXPECT_GE(countLines(trace, "\"event\":\"gameover\""), 2);
    EXPECT_GE(countLines(trace, "\"event\":\"continue\""), 1);
    // One continue per game: the game over after a continue is answered with a replay.
    bool continuedThisGame = false;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"event\":\"continue\"") != std::string::npos) {
            EXPECT_FALSE(continuedThisGame) << "a second continue in one game: " << line;
            continuedThisGame = true;
        } else if (line.find("\"event\":\"restart\"") != std::string::npos) {
            continuedThisGame = false;
        }
    }
    EXPECT_GE(countLines(trace, "\"event\":\"restart\""), 1);
    const size_t over = trace.find("\"event\":\"gameover\"");
    EXPECT_LT(over, trace.find("\"event\":\"continue\""));
    EXPECT_LT(trace.find("\"event\":\"continue\""), trace.find("\"event\":\"restart\""));
    const ChildRun check =
        runCommand("python3 '" + std::string(VEXEL_TEST_SOURCE_DIR) + "apps/check_trace.py' '" + first + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("drops 150, games over"), std::string::npos) << check.output;

    // The run ends with a game in progress or just over; the next run restores the first and
    // opens on the menu after the second.
    const bool saved = trace.find("\"event\":\"quit\"") != std::string::npos &&
                       trace.find("\"saved\":true") != std::string::npos;
    const ChildRun again = runVexel("--headless --size=192x288 --frames=3 --data-dir='" + dataDir +
                                    "' --trace='" + second + "'");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    if (saved) {
        EXPECT_EQ(readText(second).rfind(
                      "{\"event\":\"scene\",\"frame\":0,\"scene\":2}\n{\"event\":\"restore\"", 0),
                  0u);
        const ChildRun both = runCommand("python3 '" + std::string(VEXEL_TEST_SOURCE_DIR) +
                                         "apps/check_trace.py' '" + first + "' '" + second + "'");
        EXPECT_EQ(both.exitCode, 0) << both.output;
    } else {
        EXPECT_EQ(readText(second), "{\"event\":\"scene\",\"frame\":0,\"scene\":3}\n");
    }
}

} // namespace

namespace {

// A run cut in the middle of a clearing wave saves the board as it will be once the wave has
// ended, and its trace's quit line says so: the next run restores exactly that.
TEST(Launcher, ARunCutDuringAWaveReportsWhatItSaved)
{
    engine::test::TempDataDir data;
    const std::string probe = data.file("probe.jsonl");
    ASSERT_EQ(runVexel("--headless --size=192x288 --autoplay=40 --seed=3 --data-dir='" + data.file("probe") +
                       "' --trace='" + probe + "'")
                  .exitCode,
              0);
    // The frame of the first drop that completes a line: the wave runs for the next frames.
    std::istringstream lines(readText(probe));
    long waveFrame = -1;
    for (std::string line; std::getline(lines, line) && waveFrame < 0;) {
        if (line.find("\"event\":\"drop\"") != std::string::npos &&
            (line.find("\"rows\":[]") == std::string::npos ||
             line.find("\"columns\":[]") == std::string::npos)) {
            const size_t at = line.find("\"frame\":") + 8;
            waveFrame = std::stol(line.substr(at));
        }
    }
    ASSERT_GT(waveFrame, 0) << "no drop of this run completed a line";

    const std::string dataDir = data.file("game");
    const std::string first = data.file("first.jsonl");
    const std::string second = data.file("second.jsonl");
    ASSERT_EQ(runVexel("--headless --size=192x288 --autoplay=40 --seed=3 --frames=" +
                       std::to_string(waveFrame + 3) + " --data-dir='" + dataDir + "' --trace='" + first +
                       "'")
                  .exitCode,
              0);
    ASSERT_EQ(countLines(readText(first), "\"event\":\"cleared\""),
              countLines(readText(first), "\"rows\":[") - 1 -
                  countLines(readText(first), "\"rows\":[],\"columns\":[]"))
        << "the run must end inside the wave";
    ASSERT_EQ(
        runVexel("--headless --size=192x288 --frames=3 --data-dir='" + dataDir + "' --trace='" + second + "'")
            .exitCode,
        0);
    const ChildRun check = runCommand("python3 '" + std::string(VEXEL_TEST_SOURCE_DIR) +
                                      "apps/check_trace.py' '" + first + "' '" + second + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// Snapshots no save would write, with correct digests: each run restores a playable game, ends
// it, or starts afresh, with at most one warning per bad kind of record.
TEST(Launcher, CraftedSnapshotsRestoreAPlayableGameEndItOrStartAfresh)
{
    struct Case
    {
        const char* name;
        std::function<void(engine::test::CraftedSnapshot&)> craft;
        const char* firstEvent;
        bool over;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"stuck board",
         [](engine::test::CraftedSnapshot& s) {
             for (int i = 0; i < 100; i += 2) {
                 s.tile("3", std::to_string(i % 10 + (i / 10) % 2), std::to_string(i / 10));
             }
             s.block("4", "2", "-455", "0", "0").block("1", "5", "0", "0", "0");
         },
         "restore", true, 0},
        {"duplicate cells",
         [](engine::test::CraftedSnapshot& s) {
             for (int i = 0; i < 3000; ++i) {
                 s.tile("3", "4", "4");
             }
             s.block("8", "5", "-455", "0", "0");
         },
         "restore", false, 1},
        {"nine blocks, off-screen and NaN positions",
         [](engine::test::CraftedSnapshot& s) {
             s.tile("3", "0", "0").block("8", "2", "nan", "0", "0").block("4", "3", "1e7", "-1e7", "0");
             for (const char* shape : {"0", "1", "2", "3", "5", "6", "7"}) {
                 s.block(shape, "4", "0", "0", "0");
             }
         },
         "restore", false, 1},
        {"a 28 MB file",
         [](engine::test::CraftedSnapshot& s) {
             s.block("8", "5", "-455", "0", "0");
             for (int i = 0; i < 100000; ++i) {
                 s.tile("3", "4", "4");
             }
         },
         "none", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::TempDataDir data;
        engine::test::CraftedSnapshot snapshot;
        c.craft(snapshot);
        snapshot.plant(120);
        const std::string trace = data.file("run.jsonl");
        const ChildRun run = runVexel("--headless --size=192x288 --frames=30 --data-dir='" + data.path() +
                                      "' --trace='" + trace + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string events = readText(trace);
        // The game scene when the snapshot is taken, the menu (and no game line) when refused.
        const bool game = std::string(c.firstEvent) != "none";
        EXPECT_EQ(
            events.rfind(std::string("{\"event\":\"scene\",\"frame\":0,\"scene\":") + (game ? "2" : "3"), 0),
            0u)
            << events;
        if (game) {
            const size_t second = events.find('\n') + 1;
            EXPECT_EQ(events.compare(second, 10 + std::strlen(c.firstEvent),
                                     std::string("{\"event\":\"") + c.firstEvent),
                      0)
                << events;
        }
        EXPECT_EQ(countLines(events, "\"event\":\"gameover\""), c.over ? 1 : 0) << events;
        EXPECT_EQ(countLines(run.output, "[W]") + countLines(run.output, "[E]"), c.warnings) << run.output;
    }
}

} // namespace
