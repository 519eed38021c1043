// Writes the atlas description in the common texture-atlas property-list form (format 2):
// a "frames" dictionary with each frame's rectangle on the page, and a "metadata" dictionary
// naming the page image (and its half-size copy), through the engine's plist writer. Keys (frame names
// included) are sorted, so the file is the same on every build.
#pragma once

#include "atlas_builder/AtlasPacker.h"

#include <string>
#include <vector>

namespace atlas {

class PlistWriter
{
public:
    // `halfTextureFile`: the page at half size, named in the metadata as
    // "halfSizeTextureFileName" (the frames keep the full page's coordinates); empty: none.
    static std::string write(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                             int pageWidth, int pageHeight, const std::string& halfTextureFile = "");
};

} // namespace atlas
