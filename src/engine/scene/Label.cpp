#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/gfx/BMFont.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/gfx/TrueTypeFontCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "label";

struct GlyphQuad
{
    Quad quad;
    Texture2D* page;
};

std::vector<std::string> splitParagraphs(const std::string& text)
{
    std::vector<std::string> paragraphs(1);
    for (const char c : text) {
        if (c == '\n') {
            paragraphs.emplace_back();
        } else if (c != '\r') {
            paragraphs.back() += c;
        }
    }
    return paragraphs;
}

// Greedy breaking at spaces: a line grows word by word while it fits `maxWidth`; a single word
// wider than that stands on its own line.
void wrapParagraph(const std::string& paragraph, float maxWidth,
                   const std::function<float(const std::string&)>& measure, std::vector<std::string>& lines)
{
    if (maxWidth <= 0.0f || measure(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t space = paragraph.find(' ', start);
        if (space == std::string::npos) {
            space = paragraph.size();
        }
        const std::string word = paragraph.substr(start, space - start);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && measure(candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        start = space + 1;
    }
    lines.push_back(line);
}

std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const std::function<float(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitParagraphs(text)) {
        wrapParagraph(paragraph, maxWidth, measure, lines);
    }
    return lines;
}

// Code points of UTF-8 text; a malformed byte reads as U+FFFD and decoding goes on.
std::vector<uint32_t> decodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD); // cut short at the end of the text
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

float alignedX(TextHAlignment alignment, float boxWidth, float lineWidth)
{
    switch (alignment) {
    case TextHAlignment::Center:
        return std::floor((boxWidth - lineWidth) * 0.5f);
    case TextHAlignment::Right:
        return boxWidth - lineWidth;
    case TextHAlignment::Left:
        break;
    }
    return 0.0f;
}

// Where the text block's bottom lies in a box of `boxHeight` (y up).
float alignedBottom(TextVAlignment alignment, float boxHeight, float blockHeight)
{
    switch (alignment) {
    case TextVAlignment::Center:
        return std::floor((boxHeight - blockHeight) * 0.5f);
    case TextVAlignment::Bottom:
        return 0.0f;
    case TextVAlignment::Top:
        break;
    }
    return boxHeight - blockHeight;
}

// The smallest rectangle of pixels (x0, y0 inclusive, x1, y1 exclusive; rows from the top)
// outside which every pixel of an RGBA32 surface is fully transparent; false when all are.
bool inkedPixels(const SDL_Surface& surface, int& x0, int& y0, int& x1, int& y1)
{
    x0 = surface.w;
    y0 = surface.h;
    x1 = 0;
    y1 = 0;
    const auto* pixels = static_cast<const uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        int first = -1;
        int last = -1;
        for (int x = 0; x < surface.w; ++x) {
            if (row[x * 4 + 3] != 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (first >= 0) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    return x1 > x0;
}

// The bytes of the first `characters` characters of UTF-8 text.
size_t bytesOfCharacters(const std::string& text, int characters)
{
    size_t at = 0;
    for (int seen = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == characters) {
            break;
        }
    }
    return at;
}

// Cuts a line at the last character that still ends within `width` pixels.
void cutToWidth(TTF_Font* font, std::string& line, int width)
{
    int extent = 0;
    int characters = 0;
    if (TTF_MeasureUTF8(font, line.c_str(), width, &extent, &characters) != 0) {
        line.clear();
        return;
    }
    line.resize(bytesOfCharacters(line, characters));
    // Kerning and malformed bytes may make the measured prefix a little wider than counted.
    int lineWidth = 0;
    int lineHeight = 0;
    while (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &lineWidth, &lineHeight) == 0 &&
           lineWidth > width) {
        size_t last = line.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(line[last]) & 0xC0) == 0x80) {
            --last;
        }
        line.resize(last);
    }
}

// Keeps the texture of a TrueType label's text within what one texture may hold and one label
// may take (TextureLimits): lines wider than that are cut at a character, and lines below its
// height are left out. True when anything was cut or left out.
bool clipToTextureLimits(TTF_Font* font, std::vector<std::string>& lines, float& blockWidth, int lineSkip,
                         int fontHeight)
{
    const int64_t side = TextureLimits::getMaxSide();
    bool clipped = false;
    const int64_t widthLimit = std::min(side, TextureLimits::kMaxLabelPixels / std::max(fontHeight, 1));
    if (blockWidth > static_cast<float>(widthLimit)) {
        blockWidth = static_cast<float>(widthLimit);
        clipped = true;
        for (std::string& line : lines) {
            cutToWidth(font, line, static_cast<int>(widthLimit));
        }
    }
    const int64_t heightLimit = std::min(side, TextureLimits::kMaxLabelPixels /
                                                   std::max(static_cast<int64_t>(blockWidth), int64_t{1}));
    if (fontHeight > heightLimit) {
        lines.clear();
        return true;
    }
    const auto fitting = static_cast<size_t>((heightLimit - fontHeight) / std::max(lineSkip, 1) + 1);
    if (lines.size() > fitting) {
        lines.resize(fitting);
        clipped = true;
    }
    return clipped;
}

// The first characters of a label's text, to name it in the log without writing all of it.
std::string openingOf(const std::string& text)
{
    constexpr int kShown = 40;
    const size_t bytes = bytesOfCharacters(text, kShown);
    return bytes < text.size() ? text.substr(0, bytes) + "..." : text;
}

} // namespace

struct Label::Impl
{
    bool bitmap = false;
    TTF_Font* font = nullptr;
    std::shared_ptr<const BMFont> bitmapFont;
    std::string fontFile;
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    float maxLineWidth = 0.0f;
    uint8_t textAlpha = 255;
    size_t lineCount = 0;
    // TrueType: the whole text in one texture.
    RefPtr<Texture2D> texture;
    Quad textQuad{};
    // The part of textQuad outside which its texture is wholly transparent, with a pixel to spare
    // on every side for filtering.
    Rect ink;
    bool hasText = false;
    // Bitmap: one quad per visible glyph.
    std::vector<GlyphQuad> glyphs;
    bool reportedMissingGlyph = false;
    bool reportedClipping = false;
};

Label::Label() : _impl(std::make_unique<Impl>())
{
}
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    TTF_Font* font =
        TrueTypeFontCache::getInstance()->getFont(fontFile, static_cast<int>(std::lround(fontSize)));
    if (!font) {
        log::warn(kTag, "no label: cannot open font %s", fontFile.c_str());
        return nullptr;
    }
    return createShowing(text, [&](Impl& impl) {
        impl.font = font;
        impl.fontFile = fontFile;
        impl.dimensions = dimensions;
        impl.hAlignment = hAlignment;
        impl.vAlignment = vAlignment;
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth)
{
    std::shared_ptr<const BMFont> font = BMFont::load(fntFile);
    if (!font) {
        log::warn(kTag, "no label: cannot load bitmap font %s", fntFile.c_str());
        return nullptr;
    }
    return createShowing(text, [&](Impl& impl) {
        impl.bitmap = true;
        impl.bitmapFont = std::move(font);
        impl.fontFile = fntFile;
        impl.hAlignment = hAlignment;
        impl.maxLineWidth = maxLineWidth;
    });
}

Label* Label::createShowing(const std::string& text, const std::function<void(Impl&)>& setFont)
{
    return createAutoreleased(new Label(), [&](Label& label) {
        if (!label.init()) {
            return false;
        }
        label.setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        setFont(*label._impl);
        label._text = text;
        label.updateContent();
        return true;
    });
}

void Label::setString(const std::string& text)
{
    if (text == _text) {
        return;
    }
    _text = text;
    updateContent();
}

void Label::setTextColor(const Color4B& color)
{
    setColor(Color3B(color.r, color.g, color.b));
    _impl->textAlpha = color.a;
}

void Label::setDimensions(float width, float height)
{
    const Size dimensions(width, height);
    if (dimensions != _impl->dimensions) {
        _impl->dimensions = dimensions;
        updateContent();
    }
}

const Size& Label::getDimensions() const
{
    return _impl->dimensions;
}

void Label::setHorizontalAlignment(TextHAlignment alignment)
{
    if (alignment != _impl->hAlignment) {
        _impl->hAlignment = alignment;
        updateContent();
    }
}

void Label::setVerticalAlignment(TextVAlignment alignment)
{
    if (alignment != _impl->vAlignment) {
        _impl->vAlignment = alignment;
        updateContent();
    }
}

void Label::setMaxLineWidth(float width)
{
    if (width != _impl->maxLineWidth) {
        _impl->maxLineWidth = width;
        updateContent();
    }
}

size_t Label::getLineCount() const
{
    return _impl->lineCount;
}

void Label::updateContent()
{
    if (_impl->bitmap) {
        updateBitmap();
    } else {
        updateTrueType();
    }
}

void Label::updateTrueType()
{
    Impl& impl = *_impl;
    TTF_Font* font = impl.font;
    auto measure = [font](const std::string& line) {
        int width = 0;
        int height = 0;
        if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) {
            return 0.0f;
        }
        return static_cast<float>(width);
    };
    std::vector<std::string> lines =
        _text.empty() ? std::vector<std::string>() : breakLines(_text, impl.dimensions.width, measure);
    impl.hasText = false;

    const int lineSkip = TTF_FontLineSkip(font);
    const int fontHeight = TTF_FontHeight(font);
    float widest = 0.0f;
    for (const std::string& line : lines) {
        widest = std::max(widest, measure(line));
    }
    float blockWidth = impl.dimensions.width > 0.0f ? impl.dimensions.width : std::ceil(widest);
    // A text too large for one texture (a whole file's worth of outside text on one line) is
    // drawn as far as a texture reaches, not made into pixels no texture could hold.
    if (clipToTextureLimits(font, lines, blockWidth, lineSkip, fontHeight) && !impl.reportedClipping) {
        impl.reportedClipping = true;
        log::warn(kTag,
                  "a text of %zu bytes is larger than a label may draw; clipped to %dx%d pixels: \"%s\"",
                  _text.size(), static_cast<int>(blockWidth),
                  lines.empty() ? 0 : lineSkip * static_cast<int>(lines.size() - 1) + fontHeight,
                  openingOf(_text).c_str());
    }
    impl.lineCount = lines.size();
    const float blockHeight =
        lines.empty() ? 0.0f : static_cast<float>(lineSkip * static_cast<int>(lines.size() - 1) + fontHeight);
    const float boxHeight = impl.dimensions.height > 0.0f ? impl.dimensions.height : blockHeight;
    setContentSize(Size(impl.dimensions.width > 0.0f ? impl.dimensions.width : blockWidth, boxHeight));
    if (lines.empty() || blockWidth < 1.0f || blockHeight < 1.0f) {
        return;
    }

    sdl::SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(blockWidth), static_cast<int>(blockHeight), 32, SDL_PIXELFORMAT_RGBA32));
    if (!block) {
        log::warn(kTag, "cannot render \"%s\": %s", openingOf(_text).c_str(), SDL_GetError());
        return;
    }
    SDL_FillRect(block.get(), nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        sdl::SurfacePtr rendered(TTF_RenderUTF8_Blended(font, lines[i].c_str(), white));
        if (!rendered) {
            log::warn(kTag, "cannot render \"%s\" in %s: %s", openingOf(lines[i]).c_str(),
                      impl.fontFile.c_str(), TTF_GetError());
            continue;
        }
        // Lines never overlap, so copying (not blending) keeps the glyphs' own alpha.
        SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_NONE);
        SDL_Rect where{
            static_cast<int>(alignedX(impl.hAlignment, blockWidth, static_cast<float>(rendered->w))),
            lineSkip * static_cast<int>(i), rendered->w, rendered->h};
        SDL_BlitSurface(rendered.get(), nullptr, block.get(), &where);
    }
    const float bottom = alignedBottom(impl.vAlignment, boxHeight, blockHeight);
    int inkX0 = 0;
    int inkY0 = 0;
    int inkX1 = block->w;
    int inkY1 = block->h;
    if (inkedPixels(*block, inkX0, inkY0, inkX1, inkY1)) {
        // A filtered sample reaches half a texel beyond the last coloured one.
        inkX0 = std::max(inkX0 - 1, 0);
        inkY0 = std::max(inkY0 - 1, 0);
        inkX1 = std::min(inkX1 + 1, block->w);
        inkY1 = std::min(inkY1 + 1, block->h);
    } else {
        inkX0 = 0;
        inkY0 = 0;
        inkX1 = block->w;
        inkY1 = block->h;
    }
    const float texelWidth = blockWidth / static_cast<float>(block->w);
    const float texelHeight = blockHeight / static_cast<float>(block->h);
    const float top = bottom + blockHeight;
    impl.ink =
        Rect(static_cast<float>(inkX0) * texelWidth, top - static_cast<float>(inkY1) * texelHeight,
             static_cast<float>(inkX1 - inkX0) * texelWidth, static_cast<float>(inkY1 - inkY0) * texelHeight);
    Image image;
    if (!image.initWithSurface(block.get())) {
        return;
    }
    if (impl.texture) {
        impl.texture->setImage(std::move(image));
    } else {
        impl.texture = RefPtr<Texture2D>(Texture2D::createWithImage(std::move(image)));
    }
    impl.textQuad.position[0] = Vec2(0.0f, bottom);
    impl.textQuad.position[1] = Vec2(blockWidth, bottom);
    impl.textQuad.position[2] = Vec2(blockWidth, bottom + blockHeight);
    impl.textQuad.position[3] = Vec2(0.0f, bottom + blockHeight);
    impl.textQuad.texCoord[0] = Vec2(0.0f, 1.0f);
    impl.textQuad.texCoord[1] = Vec2(1.0f, 1.0f);
    impl.textQuad.texCoord[2] = Vec2(1.0f, 0.0f);
    impl.textQuad.texCoord[3] = Vec2(0.0f, 0.0f);
    impl.hasText = impl.texture.get() != nullptr;
}

void Label::updateBitmap()
{
    Impl& impl = *_impl;
    const BMFont& font = *impl.bitmapFont;
    const float wrapWidth = impl.maxLineWidth > 0.0f ? impl.maxLineWidth : impl.dimensions.width;
    // Advance of a line, with kerning, in font pixels.
    auto measureCodes = [&font](const std::vector<uint32_t>& codes) {
        // 64 bits: the font bounds each advance and kerning, so no line of text can overflow.
        int64_t pen = 0;
        uint32_t previous = 0;
        for (const uint32_t code : codes) {
            if (const BMFont::Glyph* glyph = font.findGlyph(code)) {
                pen += int64_t{font.getKerning(previous, code)} + glyph->xAdvance;
            }
            previous = code;
        }
        return static_cast<float>(pen);
    };
    auto measure = [&](const std::string& line) { return measureCodes(decodeUtf8(line)); };
    std::vector<std::string> lines =
        _text.empty() ? std::vector<std::string>() : breakLines(_text, wrapWidth, measure);
    // As for a TrueType label's texture: glyphs are laid out only as far as a texture would reach.
    const float side = static_cast<float>(TextureLimits::getMaxSide());
    const float lineHeight = static_cast<float>(font.getLineHeight());
    bool clipped = false;
    if (lineHeight > 0.0f && lineHeight * static_cast<float>(lines.size()) > side) {
        lines.resize(std::max(size_t{1}, static_cast<size_t>(side / lineHeight)));
        clipped = true;
    }
    impl.lineCount = lines.size();

    std::vector<std::vector<uint32_t>> decoded;
    decoded.reserve(lines.size());
    float widest = 0.0f;
    for (const std::string& line : lines) {
        decoded.push_back(decodeUtf8(line));
        widest = std::max(widest, measureCodes(decoded.back()));
    }
    if (widest > side) {
        widest = side;
        clipped = true;
    }
    const float boxWidth = impl.dimensions.width > 0.0f ? impl.dimensions.width : widest;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    const float boxHeight = impl.dimensions.height > 0.0f ? impl.dimensions.height : blockHeight;
    setContentSize(Size(boxWidth, boxHeight));

    impl.glyphs.clear();
    const float top = alignedBottom(impl.vAlignment, boxHeight, blockHeight) + blockHeight;
    bool missing = false;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const float lineTop = top - lineHeight * static_cast<float>(i);
        float pen = alignedX(impl.hAlignment, boxWidth, std::min(measureCodes(decoded[i]), side));
        const float lineEnd = pen + side;
        uint32_t previous = 0;
        for (const uint32_t code : decoded[i]) {
            if (pen > lineEnd) {
                break;
            }
            const BMFont::Glyph* glyph = font.findGlyph(code);
            if (!glyph) {
                missing = missing || code != ' ';
                previous = code;
                continue;
            }
            pen += static_cast<float>(font.getKerning(previous, code));
            previous = code;
            Texture2D* page = font.getPageTexture(glyph->page);
            if (glyph->width > 0 && glyph->height > 0 && page) {
                const float x0 = pen + static_cast<float>(glyph->xOffset);
                const float y1 = lineTop - static_cast<float>(glyph->yOffset);
                const float x1 = x0 + static_cast<float>(glyph->width);
                const float y0 = y1 - static_cast<float>(glyph->height);
                const float pageW = static_cast<float>(page->getPixelsWide());
                const float pageH = static_cast<float>(page->getPixelsHigh());
                const float u0 = static_cast<float>(glyph->x) / pageW;
                const float u1 = static_cast<float>(int64_t{glyph->x} + glyph->width) / pageW;
                const float v0 = static_cast<float>(glyph->y) / pageH;
                const float v1 = static_cast<float>(int64_t{glyph->y} + glyph->height) / pageH;
                impl.glyphs.push_back(
                    GlyphQuad{Quad{{Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)},
                                   {Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, v0), Vec2(u0, v0)}},
                              page});
            }
            pen += static_cast<float>(glyph->xAdvance);
        }
    }
    if (clipped && !impl.reportedClipping) {
        impl.reportedClipping = true;
        log::warn(
            kTag,
            "a text of %zu bytes is larger than a label may draw; clipped to %d lines of %d pixels: \"%s\"",
            _text.size(), static_cast<int>(lines.size()), static_cast<int>(side), openingOf(_text).c_str());
    }
    if (missing && !impl.reportedMissingGlyph) {
        impl.reportedMissingGlyph = true;
        log::warn(kTag, "font %s lacks characters of \"%s\"", impl.fontFile.c_str(),
                  openingOf(_text).c_str());
    }
}

void Label::draw(DrawList* drawList, const AffineTransform& nodeToWorld)
{
    if (!drawList) {
        return;
    }
    const Color4B color(_displayedColor, static_cast<uint8_t>(_displayedOpacity * _impl->textAlpha / 255));
    if (_impl->bitmap) {
        for (const GlyphQuad& glyph : _impl->glyphs) {
            drawList->addQuad(nodeToWorld, glyph.quad, glyph.page, color, _globalZOrder);
        }
    } else if (_impl->hasText) {
        drawList->addQuad(nodeToWorld, _impl->textQuad, _impl->texture.get(), color, _globalZOrder,
                          _impl->ink);
    }
}

} // namespace engine
