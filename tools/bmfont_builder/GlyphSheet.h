// Renders the glyphs of one font at one pixel size, white on transparent, and packs them in
// rows on a single page. Each glyph keeps its placement relative to the pen and the line top,
// which is what a bitmap-font label needs to set text exactly as the TrueType font would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace bmfont {

struct Glyph
{
    uint32_t id = 0;
    int x = 0; // on the page
    int y = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0; // from the pen to the bitmap's left
    int yoffset = 0; // from the line top to the bitmap's top
    int xadvance = 0;
};

struct Kerning
{
    uint32_t first = 0;
    uint32_t second = 0;
    int amount = 0;
};

class GlyphSheet
{
public:
    GlyphSheet();
    ~GlyphSheet();
    GlyphSheet(const GlyphSheet&) = delete;
    GlyphSheet& operator=(const GlyphSheet&) = delete;

    // Renders `codepoints` from `font` and packs them on a page `pageWidth` wide with
    // `spacing` transparent pixels between glyphs. False (with a message) on failure; a code
    // point the font lacks is skipped.
    bool build(TTF_Font* font, const std::vector<uint32_t>& codepoints, int pageWidth, int spacing);
    bool savePage(const std::string& path) const;

    const std::vector<Glyph>& glyphs() const { return _glyphs; }
    const std::vector<Kerning>& kernings() const { return _kernings; }
    int lineHeight() const { return _lineHeight; }
    int base() const { return _base; }
    int pageWidth() const { return _pageWidth; }
    int pageHeight() const { return _pageHeight; }

private:
    struct SurfaceDeleter
    {
        void operator()(SDL_Surface* surface) const;
    };
    std::unique_ptr<SDL_Surface, SurfaceDeleter> _page;
    std::vector<Glyph> _glyphs;
    std::vector<Kerning> _kernings;
    int _lineHeight = 0;
    int _base = 0;
    int _pageWidth = 0;
    int _pageHeight = 0;
};

} // namespace bmfont
