/*
 * Keeps the window's geometry in a small property list and remembers what was last read or
 * written, so that saving an unchanged place touches no file. Loading checks the type and range of
 * each value and accepts either all five or none.
 */
#include "WindowGeometryFile.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

namespace {

constexpr const char* kTag = "window";
// Far more than five numbers need: a larger file is not this one.
constexpr size_t kLargestFile = 4096;

// The integer under `key` when it is one and lies in [low, high].
std::optional<int> integerIn(const engine::ValueMap& map, const char* key, int low, int high)
{
    const auto found = map.find(key);
    if (found == map.end() || found->second.getType() != engine::Value::Type::Integer) {
        return std::nullopt;
    }
    // The range is checked at 64 bits before narrowing: 4294967396 cast straight to int would
    // typically become 100 and pass as a width.
    const int64_t value = found->second.asInt64();
    if (value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<engine::WindowGeometry> WindowGeometryFile::load()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A missing file returns here, ahead of the warning below, so a first run logs nothing.
    if (!files->isFileExist(_path)) {
        return std::nullopt;
    }
    const std::optional<std::string> text = files->getStringFromFileWithin(_path, kLargestFile);
    const engine::Value root = text ? engine::plist::parse(*text) : engine::Value();
    const engine::ValueMap& map = root.asValueMap();
    const auto x = integerIn(map, "x", -kFarthestCorner, kFarthestCorner);
    const auto y = integerIn(map, "y", -kFarthestCorner, kFarthestCorner);
    const auto width = integerIn(map, "width", kSmallestSide, kLargestSide);
    const auto height = integerIn(map, "height", kSmallestSide, kLargestSide);
    const auto fullScreen = map.find("fullScreen");
    // One bad value discards the whole place: a width of 50 is below kSmallestSide, so a good x
    // and y are dropped with it.
    if (!x || !y || !width || !height || fullScreen == map.end() ||
        fullScreen->second.getType() != engine::Value::Type::Boolean) {
        engine::log::warn(kTag, "%s is damaged: the window opens centred", _path.c_str());
        return std::nullopt;
    }
    _onFile = engine::WindowGeometry{*x, *y, *width, *height, fullScreen->second.asBool()};
    return _onFile;
}

bool WindowGeometryFile::save(const engine::WindowGeometry& geometry)
{
    // An empty optional equals no geometry, so while nothing has been read or written the first
    // save does write.
    if (_onFile == geometry) {
        return true;
    }
    engine::ValueMap map;
    map["x"] = engine::Value(geometry.x);
    map["y"] = engine::Value(geometry.y);
    map["width"] = engine::Value(geometry.width);
    map["height"] = engine::Value(geometry.height);
    map["fullScreen"] = engine::Value(geometry.fullScreen);
    if (!engine::FileUtils::getInstance()->writeStringToFile(engine::plist::serialize(map), _path)) {
        engine::log::warn(kTag, "cannot keep the window's place in %s", _path.c_str());
        return false;
    }
    // Set only after the write succeeded; set earlier, a failed save would make the next one with
    // the same geometry return early.
    _onFile = geometry;
    return true;
}
