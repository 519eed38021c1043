// A bitmap font (.fnt text) on any bytes: parse, then lay out a line as a label would (kerning
// plus advance for every pair of the input's bytes) and check every glyph against a page.
#include "FuzzSupport.h"

#include "engine/gfx/BMFont.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    const std::string text = vexel_fuzz::asText(data, size);
    engine::BMFont font;
    std::string error;
    if (!font.parse(text, error)) {
        return 0;
    }
    int64_t pen = 0;
    uint32_t previous = 0;
    for (const char c : text) {
        const auto code = static_cast<uint32_t>(static_cast<unsigned char>(c));
        if (const engine::BMFont::Glyph* glyph = font.findGlyph(code)) {
            pen += int64_t{font.getKerning(previous, code)} + glyph->xAdvance;
            (void)engine::BMFont::glyphFitsPage(*glyph, 1024, 1024);
        }
        previous = code;
    }
    (void)pen;
    return 0;
}
