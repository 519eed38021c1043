// Text: TrueType (SDL2_ttf) or bitmap font (AngelCode BMFont text format with its page PNG).
// Anchor in the middle; the content size is the rendered text's size (or the given dimensions).
// The text is re-rendered only when it, the font or the dimensions change.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <string>

namespace engine {

enum class TextHAlignment
{
    Left,
    Center,
    Right,
};

enum class TextVAlignment
{
    Top,
    Center,
    Bottom,
};

class Label : public Node
{
public:
    // nullptr (logged) when the font cannot be opened. dimensions (0, 0) = fit the text.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    // nullptr (logged) when the .fnt file or its page cannot be loaded. maxLineWidth 0 = no limit.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The text colour (same as setColor: the label is tinted white glyphs).
    void setTextColor(const Color4B& color);
    void setDimensions(float width, float height);
    void setHorizontalAlignment(TextHAlignment alignment);

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _text;
};

} // namespace engine
