// The description of an atlas as committed in assets/atlas/atlas.xml: the page, and for each
// frame either the vector drawings it is built from (drawn over each other, or cut out of what
// is below) or the procedural tile it is painted as (from the colour table tiles.xml).
#pragma once

#include "atlas_builder/TilePainter.h"

#include <optional>
#include <string>
#include <vector>

namespace atlas {

struct FrameLayer
{
    std::string svgPath; // absolute, resolved against the manifest's folder
    bool cut = false; // true: removes coverage instead of adding it
};

struct FrameSpec
{
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<FrameLayer> layers;
    std::optional<TileSpec> tile;
};

struct AtlasManifest
{
    std::string textureFile = "atlas.png";
    std::string plistFile = "atlas.plist";
    // The page again at half its size in each direction, for screens that draw the atlas at half
    // size or less; empty: none.
    std::string halfTextureFile;
    int pageWidth = 2048;
    int gap = 2; // transparent pixels between two frames' extruded edges
    int extrude = 1; // edge pixels repeated around each frame
    int supersample = 3;
    // The tiles' faces, and each tile and the empty cells, must lie at least this many levels of
    // Rec. 709 luma apart (0 = unchecked), and tileDeficiencyGap apart under each simulated
    // colour-vision deficiency (see ColourVision.h).
    float tileLuminanceGap = 0.0f;
    float tileDeficiencyGap = 0.0f;
    // The coloured tiles as a whole (bevel and motif included, over a light board) must lie this
    // many levels apart (0 = unchecked).
    float wholeTileGap = 0.0f;
    TileStyle tileStyle;
    std::vector<FrameSpec> frames;

    // Reads the manifest and the files it names; false, with the reason on standard error,
    // when anything is missing or inconsistent.
    bool load(const std::string& path);
};

} // namespace atlas
