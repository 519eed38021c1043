// The command line of the desktop launcher, parsed into plain values. Parsing never exits or
// prints: it returns the options or the reason they were refused, and the caller decides.
#pragma once

#include "engine/backends/RendererChoice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LauncherOptions
{
    bool help = false;
    bool headless = false;
    // The writable directory (settings, snapshot files); empty = the platform default.
    std::string dataDir;
    // The folder of the generated resources; empty = found near the program (as built or as
    // installed) or in the build tree.
    std::string resourceDir;
    // Drops the built-in player makes; 0 = no built-in player.
    int autoplay = 0;
    std::string screenshotPath;
    // The C generator's seed; the time in seconds when not given.
    std::optional<unsigned int> seed;
    std::string tracePath;
    // The quads of the last frame, for replaying it outside the engine (bench/raw_frame).
    std::string quadDumpPath;
    // Each windowed frame's times, written here at exit (bench/frame_times.py reads them).
    std::string frameTimesPath;
    // Debug lines too (each drop's host calls); otherwise the log starts at info.
    bool verbose = false;
    // 0 = until the window closes (or the built-in player is done). A headless run without a
    // player stops after kDefaultHeadlessFrames.
    uint64_t frames = 0;
    // The landing preview and the dimming of blocks that fit nowhere (--no-preview: off for
    // this run).
    bool preview = true;
    int windowWidth = 768;
    int windowHeight = 1152;
    // --size was given: it wins over the size the window was left at.
    bool sizeGiven = false;
    // What draws the window: decided from the system unless named (--renderer=gl|software).
    engine::RendererRequest renderer = engine::RendererRequest::Auto;

    static constexpr uint64_t kDefaultHeadlessFrames = 300;

    // The options, or nullopt with `error` saying which argument was refused.
    static std::optional<LauncherOptions> parse(const std::vector<std::string>& arguments,
                                                std::string& error);
    static std::string usage(const std::string& program);
};
