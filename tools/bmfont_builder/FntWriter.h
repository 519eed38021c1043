// Writes a glyph sheet as an AngelCode BMFont description in the text format: the info,
// common and page lines, one char line per glyph and the kerning pairs.
#pragma once

#include <string>

namespace bmfont {

class GlyphSheet;

class FntWriter
{
public:
    static std::string write(const GlyphSheet& sheet, const std::string& face, int size, int spacing,
                             const std::string& pageFile);
};

} // namespace bmfont
