/*
 * Breaks text into lines, decodes UTF-8 and works out where lines and blocks sit in a box, keeping
 * no state between calls. breakLines() splits at newlines first and then wraps each paragraph with
 * the caller's measure function, so it needs no knowledge of fonts.
 */
#include "engine/scene/TextLayout.h"

#include <cmath>

namespace engine::text {

namespace {

std::vector<std::string> splitParagraphs(const std::string& text)
{
    // Starts with one empty paragraph, so empty text still gives one line; "a\n\nb" gives three,
    // the middle one empty.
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
    // A width of zero or less turns wrapping off.
    if (maxWidth <= 0.0f || measure(paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    size_t start = 0;
    // With room for ten characters of width 1, "one two three" becomes "one two" and "three",
    // since joining them would take 13. The bound includes size(), where a trailing space leaves
    // one last empty word.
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
    // The loop pushes a line only when the next word overflows it, so the last one is still
    // pending here.
    lines.push_back(line);
}

} // namespace

std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                    const std::function<float(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitParagraphs(text)) {
        wrapParagraph(paragraph, maxWidth, measure, lines);
    }
    return lines;
}

std::vector<uint32_t> decodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    // A code point takes at least one byte, so the output cannot outgrow this.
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
            // A stray continuation byte or a lead byte of 0xF8 and above becomes the replacement
            // character.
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
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Steps over the lead byte alone, so the byte that broke the sequence is decoded
            // afresh: C3 41 42 gives U+FFFD, A, B.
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
        // Rounds down to a whole unit: a line of 41 in a box of 100 starts at 29, not 29.5. A line
        // wider than the box starts at a negative x.
        return std::floor((boxWidth - lineWidth) * 0.5f);
    case TextHAlignment::Right:
        return boxWidth - lineWidth;
    case TextHAlignment::Left:
        break;
    }
    return 0.0f;
}

// Measures from the bottom of the box with y up: a block of 30 in a box of 50 gives 20 for Top, 10
// for Center and 0 for Bottom.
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

size_t bytesOfCharacters(const std::string& text, int characters)
{
    size_t at = 0;
    for (int seen = 0; at < text.size(); ++at) {
        // Continuation bytes are not counted, so the loop stops on a lead byte and no character is
        // split: for 61 C3 A9 62 and two characters it returns 3. Shorter text gives its full
        // size.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && seen++ == characters) {
            break;
        }
    }
    return at;
}

std::string openingOf(const std::string& text)
{
    constexpr int kShown = 40;
    const size_t bytes = bytesOfCharacters(text, kShown);
    return bytes < text.size() ? text.substr(0, bytes) + "..." : text;
}

} // namespace engine::text
