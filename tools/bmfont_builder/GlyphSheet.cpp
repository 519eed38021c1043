#include "bmfont_builder/GlyphSheet.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h> // Required for: IMG_SavePNG()
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace bmfont {

namespace {

struct Rendered
{
    Glyph glyph;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> bitmap{nullptr, SDL_FreeSurface};
    int inkX = 0; // where the glyph's ink starts inside `bitmap`
    int inkY = 0;
};

// The covered rectangle of a rendered glyph; false when the glyph has no ink (a space).
bool inkBounds(SDL_Surface* s, int& x0, int& y0, int& x1, int& y1)
{
    x0 = s->w;
    y0 = s->h;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

// Renders every code point the font provides, white on transparent, with its metrics and the
// box of its ink. False (with a message) when one cannot be measured or rendered.
bool renderGlyphs(TTF_Font* font, const std::vector<uint32_t>& codepoints, std::vector<Rendered>& rendered)
{
    const SDL_Color white = {255, 255, 255, 255};
    for (uint32_t cp : codepoints) {
        if (!TTF_GlyphIsProvided32(font, cp)) {
            continue;
        }
        int minx = 0;
        int maxx = 0;
        int miny = 0;
        int maxy = 0;
        int advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
            std::fprintf(stderr, "bmfont: no metrics for U+%04X: %s\n", cp, TTF_GetError());
            return false;
        }
        Rendered r;
        r.glyph.id = cp;
        r.glyph.xadvance = advance;
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, white);
        if (raw == nullptr) {
            std::fprintf(stderr, "bmfont: cannot render U+%04X: %s\n", cp, TTF_GetError());
            return false;
        }
        r.bitmap.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(raw);
        if (!r.bitmap) {
            return false;
        }
        int x0, y0, x1, y1;
        if (inkBounds(r.bitmap.get(), x0, y0, x1, y1)) {
            // SDL_ttf puts the line top at the surface top and the pen at x = 0, or at -minx
            // when the glyph reaches left of the pen.
            const int penX = std::max(0, -minx);
            r.inkX = x0;
            r.inkY = y0;
            r.glyph.width = x1 - x0 + 1;
            r.glyph.height = y1 - y0 + 1;
            r.glyph.xoffset = x0 - penX;
            r.glyph.yoffset = y0;
        }
        rendered.push_back(std::move(r));
    }
    return true;
}

// Places the glyphs in rows, in code point order: simple, stable, and small enough for one
// page. Returns the height the rows use.
int layOutRows(std::vector<Rendered>& rendered, int pageWidth, int spacing)
{
    int cursorX = spacing;
    int cursorY = spacing;
    int rowHeight = 0;
    for (Rendered& r : rendered) {
        if (cursorX + r.glyph.width + spacing > pageWidth) {
            cursorX = spacing;
            cursorY += rowHeight + spacing;
            rowHeight = 0;
        }
        r.glyph.x = cursorX;
        r.glyph.y = cursorY;
        cursorX += r.glyph.width + spacing;
        rowHeight = std::max(rowHeight, r.glyph.height);
    }
    return cursorY + rowHeight + spacing;
}

int powerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Copies the glyph's ink to its place on the page as white with the glyph's coverage.
void copyInk(const Rendered& r, SDL_Surface* page)
{
    for (int y = 0; y < r.glyph.height; ++y) {
        const auto* from = static_cast<const uint8_t*>(r.bitmap->pixels) +
                           static_cast<size_t>(r.inkY + y) * static_cast<size_t>(r.bitmap->pitch) +
                           static_cast<size_t>(r.inkX) * 4;
        auto* to = static_cast<uint8_t*>(page->pixels) +
                   static_cast<size_t>(r.glyph.y + y) * static_cast<size_t>(page->pitch) +
                   static_cast<size_t>(r.glyph.x) * 4;
        for (int x = 0; x < r.glyph.width; ++x) {
            to[x * 4 + 0] = 255;
            to[x * 4 + 1] = 255;
            to[x * 4 + 2] = 255;
            to[x * 4 + 3] = from[x * 4 + 3];
        }
    }
}

// Every pair of the glyphs with a kerning of their own.
std::vector<Kerning> kerningsOf(TTF_Font* font, const std::vector<Glyph>& glyphs)
{
    std::vector<Kerning> kernings;
    if (!TTF_GetFontKerning(font)) {
        return kernings;
    }
    for (const Glyph& a : glyphs) {
        for (const Glyph& b : glyphs) {
            const int amount = TTF_GetFontKerningSizeGlyphs32(font, a.id, b.id);
            if (amount != 0) {
                kernings.push_back({a.id, b.id, amount});
            }
        }
    }
    return kernings;
}

} // namespace

void GlyphSheet::SurfaceDeleter::operator()(SDL_Surface* surface) const
{
    SDL_FreeSurface(surface);
}

GlyphSheet::GlyphSheet() = default;
GlyphSheet::~GlyphSheet() = default;

bool GlyphSheet::build(TTF_Font* font, const std::vector<uint32_t>& codepoints, int pageWidth, int spacing)
{
    _lineHeight = TTF_FontHeight(font);
    _base = TTF_FontAscent(font);
    _pageWidth = pageWidth;

    std::vector<Rendered> rendered;
    if (!renderGlyphs(font, codepoints, rendered)) {
        return false;
    }
    if (rendered.empty()) {
        std::fprintf(stderr, "bmfont: the font provides none of the requested glyphs\n");
        return false;
    }
    _pageHeight = powerOfTwoAtLeast(layOutRows(rendered, pageWidth, spacing));

    _page.reset(SDL_CreateRGBSurfaceWithFormat(0, _pageWidth, _pageHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!_page) {
        std::fprintf(stderr, "bmfont: cannot make the page: %s\n", SDL_GetError());
        return false;
    }
    // Transparent white, so filtering at glyph edges never darkens a tinted label.
    SDL_FillRect(_page.get(), nullptr, SDL_MapRGBA(_page->format, 255, 255, 255, 0));
    for (const Rendered& r : rendered) {
        copyInk(r, _page.get());
        _glyphs.push_back(r.glyph);
    }
    _kernings = kerningsOf(font, _glyphs);
    return true;
}

bool GlyphSheet::savePage(const std::string& path) const
{
    if (!_page || IMG_SavePNG(_page.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "bmfont: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace bmfont
