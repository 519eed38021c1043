// Writes the atlas description in the common texture-atlas property-list form (format 2):
// a "frames" dictionary with each frame's rectangle on the page, and a "metadata" dictionary
// naming the page image, through the engine's plist writer. Keys (frame names included) are
// sorted, so the file is the same on every build.
#pragma once

#include "atlas_builder/AtlasPacker.h"

#include <string>
#include <vector>

namespace atlas {

class PlistWriter
{
public:
    static std::string write(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                             int pageWidth, int pageHeight);
};

} // namespace atlas
