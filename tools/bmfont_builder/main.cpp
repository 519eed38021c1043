// bmfont_builder: turns a TrueType font into a bitmap font for the game's score labels.
//
//   bmfont_builder <font.ttf> <pixel size> <output.fnt> [--face "Name"]
//
// Writes <output>.fnt (AngelCode BMFont, text format) and its page <output>.png beside it,
// holding printable ASCII (32 to 126). No clock, no randomness: same font, same bytes.
#include "bmfont_builder/FntWriter.h"
#include "bmfont_builder/GlyphSheet.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSpacing = 2; // transparent pixels between glyphs, so filtering never bleeds
constexpr int kPageWidth = 512;

struct TtfSession
{
    bool ok = TTF_Init() == 0;
    ~TtfSession()
    {
        if (ok) {
            TTF_Quit();
        }
    }
};

struct FontDeleter
{
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6) {
        std::fprintf(stderr,
                     "usage: bmfont_builder <font.ttf> <pixel size> <output.fnt> [--face \"Name\"]\n");
        return 2;
    }
    const std::string fontPath = argv[1];
    const int size = std::atoi(argv[2]);
    const std::string fntPath = argv[3];
    if (size <= 0 || fntPath.size() < 5 || fntPath.substr(fntPath.size() - 4) != ".fnt") {
        std::fprintf(stderr, "bmfont: the size must be positive and the output end in .fnt\n");
        return 2;
    }
    const TtfSession ttf;
    if (!ttf.ok) {
        std::fprintf(stderr, "bmfont: TTF_Init failed: %s\n", TTF_GetError());
        return 1;
    }
    std::unique_ptr<TTF_Font, FontDeleter> font(TTF_OpenFont(fontPath.c_str(), size));
    if (!font) {
        std::fprintf(stderr, "bmfont: cannot open %s: %s\n", fontPath.c_str(), TTF_GetError());
        return 1;
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);

    std::string face = TTF_FontFaceFamilyName(font.get()) ? TTF_FontFaceFamilyName(font.get()) : "font";
    if (argc == 6 && std::string(argv[4]) == "--face") {
        face = argv[5];
    }

    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c <= 126; ++c) {
        codepoints.push_back(c);
    }
    bmfont::GlyphSheet sheet;
    if (!sheet.build(font.get(), codepoints, kPageWidth, kSpacing)) {
        return 1;
    }

    const std::string base = fntPath.substr(0, fntPath.size() - 4);
    const size_t slash = base.find_last_of('/');
    const std::string pageFile = (slash == std::string::npos ? base : base.substr(slash + 1)) + ".png";
    if (!sheet.savePage(base + ".png")) {
        return 1;
    }
    std::ofstream out(fntPath, std::ios::binary | std::ios::trunc);
    out << bmfont::FntWriter::write(sheet, face, size, kSpacing, pageFile);
    out.close();
    if (!out) {
        std::fprintf(stderr, "bmfont: cannot write %s\n", fntPath.c_str());
        return 1;
    }
    return 0;
}
