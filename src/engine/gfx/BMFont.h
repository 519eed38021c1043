// A bitmap font in the AngelCode BMFont text format (.fnt): "info", "common", "page", "chars",
// "char", "kernings" and "kerning" lines of key=value pairs, with one PNG per page beside the
// .fnt file. Our own parser; only what laying out text needs is kept.
//
// Fonts are loaded once per file and shared through BMFontCache (the returned pointer keeps the
// font and its page textures alive). A damaged file is refused as a whole, with the line that
// broke it in the log.
#pragma once

#include "engine/base/Ref.h"
#include "engine/gfx/Texture2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class BMFont
{
public:
    struct Glyph
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
        int page = 0;
    };

    // The shared font of the file (relative names resolved through FileUtils) with its pages
    // loaded, from BMFontCache; nullptr (logged with the name) when the file or a page cannot be
    // read.
    static std::shared_ptr<const BMFont> load(const std::string& fntFile);
    // Reads and parses the file and loads its pages, every call (the cache's loader).
    static std::shared_ptr<const BMFont> readFile(const std::string& fntFile);

    // Parses the text of a .fnt file; false with a reason on malformed input (metrics beyond
    // 65536 in size and code points beyond U+10FFFF are refused, so sums of them never overflow).
    [[nodiscard]] bool parse(const std::string& text, std::string& error);

    const std::string& getFace() const { return _face; }
    int getLineHeight() const { return _lineHeight; }
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }
    // nullptr for a code point the font does not have.
    const Glyph* findGlyph(uint32_t codePoint) const;
    int getKerning(uint32_t first, uint32_t second) const;
    // The page's texture once load() has read it, else nullptr.
    Texture2D* getPageTexture(int page) const;
    // Whether the glyph's rectangle lies inside a page of this size.
    static bool glyphFitsPage(const Glyph& glyph, int pageWidth, int pageHeight);

private:
    // Takes the pages read (numbered 0 to n-1, every glyph on one of them); false with a reason.
    [[nodiscard]] bool adoptPages(const std::map<int, std::string>& pages, std::string& error);
    [[nodiscard]] bool loadPages(const std::string& directory, const std::string& fntFile);

    std::string _face;
    int _lineHeight = 0;
    std::vector<std::string> _pageFiles;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> _kernings;
    std::vector<RefPtr<Texture2D>> _pages;
};

} // namespace engine
