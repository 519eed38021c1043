/*
 * Streams an already built sheet into one string, copying its metrics, glyphs and kerning pairs in
 * the order the sheet holds them; nothing is measured or written to disk here.
 */
#include "bmfont_builder/FntWriter.h"

#include "bmfont_builder/GlyphSheet.h"

#include <sstream>

namespace bmfont {

std::string FntWriter::write(const GlyphSheet& sheet, const std::string& face, int size, int spacing,
                             const std::string& pageFile)
{
    std::ostringstream out;
    out << "info face=\"" << face << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << spacing << "," << spacing << " outline=0\n";
    // Channel value 0 means glyph coverage and 4 means constant one, matching a page whose pixels
    // are white with coverage in alpha.
    out << "common lineHeight=" << sheet.lineHeight() << " base=" << sheet.base()
        << " scaleW=" << sheet.pageWidth() << " scaleH=" << sheet.pageHeight()
        << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << sheet.glyphs().size() << "\n";
    // A glyph without ink, such as the space, still gets a line with zero width and height,
    // because its xadvance moves the pen.
    for (const Glyph& g : sheet.glyphs()) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    // Without pairs the whole section is left out, count line included.
    if (!sheet.kernings().empty()) {
        out << "kernings count=" << sheet.kernings().size() << "\n";
        for (const Kerning& k : sheet.kernings()) {
            out << "kerning first=" << k.first << " second=" << k.second << " amount=" << k.amount << "\n";
        }
    }
    return out.str();
}

} // namespace bmfont
