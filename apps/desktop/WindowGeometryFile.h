// Where the window was left, between runs: "window.plist" in the writable directory, a property
// list of x, y, width, height (whole screen points) and fullScreen (a boolean).
//
// It is a file of its own rather than keys in the settings store: the settings are the game's
// own, the same keys as on a phone, and a window's place is the desktop's business; a damaged
// place then costs nothing but the place. A file that is missing (the first run) reads as no
// place; one that is damaged (not a property list, a value missing, of the wrong kind or out of
// range) too, after one log line: the window then opens centred, and the next save replaces it.
#pragma once

#include "engine/backends/WindowGeometry.h"

#include <optional>
#include <string>

class WindowGeometryFile
{
public:
    static constexpr const char* kFileName = "window.plist";
    // Sizes and places beyond these are taken for damage, not for a real screen.
    static constexpr int kSmallestSide = 64;
    static constexpr int kLargestSide = 16384;
    static constexpr int kFarthestCorner = 100000;

    explicit WindowGeometryFile(std::string path) : _path(std::move(path)) {}

    std::optional<engine::WindowGeometry> load();
    // Writes the place unless the file holds it already; false when the write failed (logged:
    // the next save tries again).
    bool save(const engine::WindowGeometry& geometry);

    const std::string& getPath() const { return _path; }

private:
    std::string _path;
    // What the file holds, as far as this run knows.
    std::optional<engine::WindowGeometry> _onFile;
};
