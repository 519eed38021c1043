// How a label lays its text out, whatever its font: UTF-8 decoding, breaking into lines at a
// width, and placing lines and the block of them in a box. Measuring is the font's, handed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

namespace text {

// Lines break at "\n" (a "\r" is dropped) and, when `maxWidth` is positive, at spaces: a line
// grows word by word while `measure` keeps it within the width; a word wider than that stands
// on its own line.
std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const std::function<float(const std::string&)>& measure);

// Code points of UTF-8 text; a malformed byte reads as U+FFFD and decoding goes on.
std::vector<uint32_t> decodeUtf8(const std::string& text);

// Where a line of `lineWidth` starts in a box of `boxWidth`.
float alignedX(TextHAlignment alignment, float boxWidth, float lineWidth);
// Where the text block's bottom lies in a box of `boxHeight` (y up).
float alignedBottom(TextVAlignment alignment, float boxHeight, float blockHeight);

// The bytes of the first `characters` characters of UTF-8 text.
size_t bytesOfCharacters(const std::string& text, int characters);
// The first characters of a text, to name it in the log without writing all of it.
std::string openingOf(const std::string& text);

} // namespace text
} // namespace engine
