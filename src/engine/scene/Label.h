// Text: TrueType (SDL2_ttf) or bitmap font (AngelCode BMFont text format with its page PNG).
// Anchor in the middle; the content size is the rendered text's size (or the given dimensions).
// The text is re-rendered only when it, the font or the dimensions change, and at once, so the
// content size is right as soon as setString returns.
//
// Lines break at "\n", and at spaces when a width is given (dimensions for TrueType, the
// maximum line width for bitmap fonts); alignment places each line within that width. Glyphs are
// drawn white and tinted by the label's displayed colour and opacity, so setColor, fades and
// cascading work as on sprites. A TrueType label draws one texture of its whole text; a bitmap
// label one quad per glyph from its font's pages (shared with every other label of the font).
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Label : public Node
{
public:
    // nullptr (logged) when the font cannot be opened. dimensions (0, 0) = fit the text.
    [[nodiscard]] static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                              float fontSize, const Size& dimensions = Size::ZERO,
                                              TextHAlignment hAlignment = TextHAlignment::Left,
                                              TextVAlignment vAlignment = TextVAlignment::Top);
    // nullptr (logged) when the .fnt file or its page cannot be loaded. maxLineWidth 0 = no limit.
    [[nodiscard]] static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                                 TextHAlignment hAlignment = TextHAlignment::Left,
                                                 float maxLineWidth = 0);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The text colour (same as setColor: the label is tinted white glyphs); its alpha scales the
    // displayed opacity.
    void setTextColor(const Color4B& color);
    // (0, 0) = fit the text; a width breaks lines, a height fixes the box (vertical alignment).
    void setDimensions(float width, float height);
    void setVerticalAlignment(TextVAlignment alignment);
    // How many lines the text takes now.
    size_t getLineCount() const;

    void draw(DrawList* drawList, const AffineTransform& nodeToWorld) override;

protected:
    Label();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _text;

private:
    // A new label anchored in the middle and showing `text`, once `setFont` has filled in its
    // font and layout; nullptr when the node cannot be set up.
    [[nodiscard]] static Label* createShowing(const std::string& text,
                                              const std::function<void(Impl&)>& setFont);
    // Lays the text out again and, for TrueType, renders its texture.
    void updateContent();
    void updateTrueType();
    void updateBitmap();
    // One warning per label that its text was cut to what a texture may hold, saying how.
    void reportClipping(const std::string& how);
};

} // namespace engine
