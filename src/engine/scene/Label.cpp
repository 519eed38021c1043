#include "engine/scene/Label.h"

#include "engine/base/Log.h"
#include "engine/gfx/BMFont.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/gfx/TrueTypeFontCache.h"
#include "engine/scene/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "label";

struct GlyphQuad
{
    Quad quad;
    Texture2D* page;
};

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

// Cuts a line at the last character that still ends within `width` pixels.
void cutToWidth(TTF_Font* font, std::string& line, int width)
{
    int extent = 0;
    int characters = 0;
    if (TTF_MeasureUTF8(font, line.c_str(), width, &extent, &characters) != 0) {
        line.clear();
        return;
    }
    line.resize(text::bytesOfCharacters(line, characters));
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

// The advance of a line of TrueType text, in pixels; 0 for an empty or unmeasurable one.
float trueTypeWidth(TTF_Font* font, const std::string& line)
{
    int width = 0;
    int height = 0;
    if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) {
        return 0.0f;
    }
    return static_cast<float>(width);
}

// A TrueType label's lines and the block of pixels they take.
struct TrueTypeBlock
{
    std::vector<std::string> lines;
    int lineSkip = 0;
    int fontHeight = 0;
    float width = 0.0f;

    float height() const
    {
        return lines.empty() ? 0.0f
                             : static_cast<float>(lineSkip * static_cast<int>(lines.size() - 1) + fontHeight);
    }
};

// The text broken at `wrapWidth` (0: only at line breaks); the block as wide as the box or, without
// one, as the widest line.
TrueTypeBlock layOutTrueType(TTF_Font* font, const std::string& text, float wrapWidth)
{
    TrueTypeBlock block;
    const auto measure = [font](const std::string& line) { return trueTypeWidth(font, line); };
    if (!text.empty()) {
        block.lines = text::breakLines(text, wrapWidth, measure);
    }
    block.lineSkip = TTF_FontLineSkip(font);
    block.fontHeight = TTF_FontHeight(font);
    float widest = 0.0f;
    for (const std::string& line : block.lines) {
        widest = std::max(widest, measure(line));
    }
    block.width = wrapWidth > 0.0f ? wrapWidth : std::ceil(widest);
    return block;
}

// The block's lines drawn white into one surface of its size, each placed by the alignment;
// nullptr (logged) when the surface cannot be made. A line that cannot be drawn is left out.
sdl::SurfacePtr renderTrueType(TTF_Font* font, const TrueTypeBlock& block, TextHAlignment alignment,
                               const std::string& fontFile, const std::string& text)
{
    sdl::SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(block.width), static_cast<int>(block.height()), 32, SDL_PIXELFORMAT_RGBA32));
    if (!pixels) {
        log::warn(kTag, "cannot render \"%s\": %s", text::openingOf(text).c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(pixels.get(), nullptr, 0);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.empty()) {
            continue;
        }
        sdl::SurfacePtr rendered(TTF_RenderUTF8_Blended(font, line.c_str(), white));
        if (!rendered) {
            log::warn(kTag, "cannot render \"%s\" in %s: %s", text::openingOf(line).c_str(), fontFile.c_str(),
                      TTF_GetError());
            continue;
        }
        // Lines never overlap, so copying (not blending) keeps the glyphs' own alpha.
        SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_NONE);
        SDL_Rect where{
            static_cast<int>(text::alignedX(alignment, block.width, static_cast<float>(rendered->w))),
            block.lineSkip * static_cast<int>(i), rendered->w, rendered->h};
        SDL_BlitSurface(rendered.get(), nullptr, pixels.get(), &where);
    }
    return pixels;
}

// Where the quad of `width` x `height` whose top is `top` shows ink from `pixels`, with a pixel
// to spare on every side (a filtered sample reaches half a texel beyond the last coloured one);
// the whole quad when nothing is inked.
Rect inkOf(const SDL_Surface& pixels, float width, float height, float top)
{
    int x0 = 0;
    int y0 = 0;
    int x1 = pixels.w;
    int y1 = pixels.h;
    if (inkedPixels(pixels, x0, y0, x1, y1)) {
        x0 = std::max(x0 - 1, 0);
        y0 = std::max(y0 - 1, 0);
        x1 = std::min(x1 + 1, pixels.w);
        y1 = std::min(y1 + 1, pixels.h);
    } else {
        x0 = 0;
        y0 = 0;
        x1 = pixels.w;
        y1 = pixels.h;
    }
    const float texelWidth = width / static_cast<float>(pixels.w);
    const float texelHeight = height / static_cast<float>(pixels.h);
    return Rect(static_cast<float>(x0) * texelWidth, top - static_cast<float>(y1) * texelHeight,
                static_cast<float>(x1 - x0) * texelWidth, static_cast<float>(y1 - y0) * texelHeight);
}

// A quad of `width` x `height` from `bottom` up, showing a whole texture upright.
Quad wholeTextureQuad(float bottom, float width, float height)
{
    return Quad{
        {Vec2(0.0f, bottom), Vec2(width, bottom), Vec2(width, bottom + height), Vec2(0.0f, bottom + height)},
        {Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, 0.0f)}};
}

// The advance of a line of a bitmap font, with kerning, in font pixels.
float bitmapWidth(const BMFont& font, const std::vector<uint32_t>& codes)
{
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
}

// A bitmap label's lines, decoded, as far as a texture would reach (as for a TrueType label's
// texture), and the widest of them.
struct BitmapBlock
{
    std::vector<std::vector<uint32_t>> lines;
    float widest = 0.0f;
    float lineHeight = 0.0f;
    // Lines or width were cut to the texture limit.
    bool clipped = false;
};

BitmapBlock layOutBitmap(const BMFont& font, const std::string& text, float wrapWidth, float side)
{
    BitmapBlock block;
    const auto measure = [&font](const std::string& line) {
        return bitmapWidth(font, text::decodeUtf8(line));
    };
    std::vector<std::string> lines =
        text.empty() ? std::vector<std::string>() : text::breakLines(text, wrapWidth, measure);
    block.lineHeight = static_cast<float>(font.getLineHeight());
    if (block.lineHeight > 0.0f && block.lineHeight * static_cast<float>(lines.size()) > side) {
        lines.resize(std::max(size_t{1}, static_cast<size_t>(side / block.lineHeight)));
        block.clipped = true;
    }
    block.lines.reserve(lines.size());
    for (const std::string& line : lines) {
        block.lines.push_back(text::decodeUtf8(line));
        block.widest = std::max(block.widest, bitmapWidth(font, block.lines.back()));
    }
    if (block.widest > side) {
        block.widest = side;
        block.clipped = true;
    }
    return block;
}

// The quad of one glyph whose pen position is `pen` on the line whose top is `lineTop`.
GlyphQuad glyphQuad(const BMFont::Glyph& glyph, Texture2D* page, float pen, float lineTop)
{
    const float x0 = pen + static_cast<float>(glyph.xOffset);
    const float y1 = lineTop - static_cast<float>(glyph.yOffset);
    const float x1 = x0 + static_cast<float>(glyph.width);
    const float y0 = y1 - static_cast<float>(glyph.height);
    const float pageW = static_cast<float>(page->getPixelsWide());
    const float pageH = static_cast<float>(page->getPixelsHigh());
    const float u0 = static_cast<float>(glyph.x) / pageW;
    const float u1 = static_cast<float>(int64_t{glyph.x} + glyph.width) / pageW;
    const float v0 = static_cast<float>(glyph.y) / pageH;
    const float v1 = static_cast<float>(int64_t{glyph.y} + glyph.height) / pageH;
    return GlyphQuad{Quad{{Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)},
                          {Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, v0), Vec2(u0, v0)}},
                     page};
}

// The glyph quads of one line from `pen` on, no further than `side` beyond it. True when a
// character other than a space has no glyph in the font.
bool appendLineGlyphs(const BMFont& font, const std::vector<uint32_t>& codes, float pen, float lineTop,
                      float side, std::vector<GlyphQuad>& glyphs)
{
    const float lineEnd = pen + side;
    bool missing = false;
    uint32_t previous = 0;
    for (const uint32_t code : codes) {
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
            glyphs.push_back(glyphQuad(*glyph, page, pen, lineTop));
        }
        pen += static_cast<float>(glyph->xAdvance);
    }
    return missing;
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
    if (color.a != _impl->textAlpha) {
        _impl->textAlpha = color.a;
        markDrawingChanged();
    }
}

void Label::setDimensions(float width, float height)
{
    const Size dimensions(width, height);
    if (dimensions != _impl->dimensions) {
        _impl->dimensions = dimensions;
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

size_t Label::getLineCount() const
{
    return _impl->lineCount;
}

void Label::updateContent()
{
    markDrawingChanged();
    if (_impl->bitmap) {
        updateBitmap();
    } else {
        updateTrueType();
    }
}

void Label::updateTrueType()
{
    Impl& impl = *_impl;
    impl.hasText = false;
    TrueTypeBlock block = layOutTrueType(impl.font, _text, impl.dimensions.width);
    // A text too large for one texture (a whole file's worth of outside text on one line) is
    // drawn as far as a texture reaches, not made into pixels no texture could hold.
    if (clipToTextureLimits(impl.font, block.lines, block.width, block.lineSkip, block.fontHeight)) {
        reportClipping("clipped to " + std::to_string(static_cast<int>(block.width)) + "x" +
                       std::to_string(static_cast<int>(block.height())) + " pixels");
    }
    impl.lineCount = block.lines.size();
    const float blockHeight = block.height();
    const float boxHeight = impl.dimensions.height > 0.0f ? impl.dimensions.height : blockHeight;
    setContentSize(Size(impl.dimensions.width > 0.0f ? impl.dimensions.width : block.width, boxHeight));
    if (block.lines.empty() || block.width < 1.0f || blockHeight < 1.0f) {
        return;
    }
    const sdl::SurfacePtr pixels = renderTrueType(impl.font, block, impl.hAlignment, impl.fontFile, _text);
    if (!pixels) {
        return;
    }
    const float bottom = text::alignedBottom(impl.vAlignment, boxHeight, blockHeight);
    impl.ink = inkOf(*pixels, block.width, blockHeight, bottom + blockHeight);
    Image image;
    if (!image.initWithSurface(pixels.get())) {
        return;
    }
    if (impl.texture) {
        impl.texture->setImage(std::move(image));
    } else {
        impl.texture = RefPtr<Texture2D>(Texture2D::createWithImage(std::move(image)));
    }
    impl.textQuad = wholeTextureQuad(bottom, block.width, blockHeight);
    impl.hasText = impl.texture.get() != nullptr;
}

void Label::updateBitmap()
{
    Impl& impl = *_impl;
    const BMFont& font = *impl.bitmapFont;
    const float wrapWidth = impl.maxLineWidth > 0.0f ? impl.maxLineWidth : impl.dimensions.width;
    const float side = static_cast<float>(TextureLimits::getMaxSide());
    const BitmapBlock block = layOutBitmap(font, _text, wrapWidth, side);
    impl.lineCount = block.lines.size();
    const float boxWidth = impl.dimensions.width > 0.0f ? impl.dimensions.width : block.widest;
    const float blockHeight = block.lineHeight * static_cast<float>(block.lines.size());
    const float boxHeight = impl.dimensions.height > 0.0f ? impl.dimensions.height : blockHeight;
    setContentSize(Size(boxWidth, boxHeight));

    impl.glyphs.clear();
    const float top = text::alignedBottom(impl.vAlignment, boxHeight, blockHeight) + blockHeight;
    bool missing = false;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const float lineTop = top - block.lineHeight * static_cast<float>(i);
        const float pen =
            text::alignedX(impl.hAlignment, boxWidth, std::min(bitmapWidth(font, block.lines[i]), side));
        missing = appendLineGlyphs(font, block.lines[i], pen, lineTop, side, impl.glyphs) || missing;
    }
    if (block.clipped) {
        reportClipping("clipped to " + std::to_string(block.lines.size()) + " lines of " +
                       std::to_string(static_cast<int>(side)) + " pixels");
    }
    if (missing && !impl.reportedMissingGlyph) {
        impl.reportedMissingGlyph = true;
        log::warn(kTag, "font %s lacks characters of \"%s\"", impl.fontFile.c_str(),
                  text::openingOf(_text).c_str());
    }
}

void Label::reportClipping(const std::string& how)
{
    if (_impl->reportedClipping) {
        return;
    }
    _impl->reportedClipping = true;
    log::warn(kTag, "a text of %zu bytes is larger than a label may draw; %s: \"%s\"", _text.size(),
              how.c_str(), text::openingOf(_text).c_str());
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
