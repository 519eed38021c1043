/*
 * Turns packed frames into nested value maps and serializes them to text that the caller saves.
 * Positions and the page height come from AtlasPacker::pack, so packing must run first.
 */
#include "atlas_builder/PlistWriter.h"

#include "engine/base/Value.h"
#include "engine/io/Plist.h"

namespace atlas {

namespace {

std::string sizeText(int width, int height)
{
    std::string text = "{";
    text += std::to_string(width);
    text += ',';
    text += std::to_string(height);
    text += '}';
    return text;
}

engine::Value frameEntry(const PackedFrame& frame)
{
    const std::string size = sizeText(frame.width, frame.height);
    engine::ValueMap entry;
    // Geometry is stored as text in nested braces: the first frame packed with gap 2 and extrude
    // 1, at 130 x 130, gives {{3,3},{130,130}}. The extruded edge lies outside this rectangle.
    entry["frame"] =
        engine::Value("{{" + std::to_string(frame.x) + "," + std::to_string(frame.y) + "}," + size + "}");
    // Frames are packed at their full size, with no trimming, so the offset is zero and the source
    // rectangle covers the whole frame.
    entry["offset"] = engine::Value("{0,0}");
    entry["rotated"] = engine::Value(false);
    entry["sourceColorRect"] = engine::Value("{{0,0}," + size + "}");
    entry["sourceSize"] = engine::Value(size);
    return engine::Value(std::move(entry));
}

} // namespace

std::string PlistWriter::write(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                               int pageWidth, int pageHeight, const std::string& halfTextureFile)
{
    engine::ValueMap frameEntries;
    for (const PackedFrame& frame : frames) {
        // Names must be unique: a repeated name replaces the earlier entry.
        frameEntries[frame.name] = frameEntry(frame);
    }
    engine::ValueMap metadata;
    metadata["format"] = engine::Value(2);
    if (!halfTextureFile.empty()) {
        metadata["halfSizeTextureFileName"] = engine::Value(halfTextureFile);
    }
    metadata["realTextureFileName"] = engine::Value(textureFile);
    metadata["size"] = engine::Value(sizeText(pageWidth, pageHeight));
    metadata["textureFileName"] = engine::Value(textureFile);

    engine::ValueMap root;
    root["frames"] = engine::Value(std::move(frameEntries));
    root["metadata"] = engine::Value(std::move(metadata));
    // The engine's writer sorts the keys, so the file is the same on every build.
    return engine::plist::serialize(root);
}

} // namespace atlas
