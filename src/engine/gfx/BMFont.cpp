/*
 * Turns the text of a .fnt file into a font that layout code can query. Each line is split into a
 * tag and its pairs, and the tag picks a reader that checks the numbers and stores them. Pages are
 * only collected along the way and checked after the last line, because a char line may come
 * before the page it names. Loading from disk then adds the page textures and drops glyphs that
 * stick out of them; it must follow a successful parse, since it indexes the pages by each glyph's
 * page number without checking it.
 */
#include "engine/gfx/BMFont.h"

#include "engine/base/Log.h"
#include "engine/gfx/BMFontCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "bmfont";
// No metric of a real bitmap font comes near this (textures stop at a few thousand pixels), and
// sums of a few of them stay far inside an int.
constexpr int64_t kMaxMetric = int64_t{1} << 16;
// The last Unicode code point. Like kMaxMetric it fits an int, which number() relies on when it
// narrows its result.
constexpr int64_t kMaxCodePoint = 0x10FFFF;

// One line's tag and its key=value pairs; values may be quoted and then hold spaces.
struct FntLine
{
    // Empty for a blank line, which then matches no branch in parse() and is skipped.
    std::string tag;
    // A key repeated on a line keeps its last value; a key without '=' is present with an empty
    // value.
    std::map<std::string, std::string> values;

    // Lets the readers tell an optional key that is absent, which is fine, from one that is
    // present but bad, which refuses the file.
    bool has(const char* key) const { return values.count(key) != 0; }
    std::string text(const char* key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    // False when the key is missing, not a number, or outside [lowest, highest].
    [[nodiscard]] bool number(const char* key, int& out, int64_t lowest = -kMaxMetric,
                              int64_t highest = kMaxMetric) const
    {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty()) {
            return false;
        }
        const char* first = it->second.c_str();
        const char* last = first + it->second.size();
        // from_chars takes a minus sign but no plus, so "+5" has to be read from the 5 on.
        if (*first == '+') {
            ++first;
        }
        int64_t value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // "padding=0,0,0,0" style lists are not numbers; none of the keys read here are lists.
        if (error != std::errc() || end != last || value < lowest || value > highest) {
            return false;
        }
        // The range check comes first, so this cast loses nothing as long as the limits passed in
        // fit an int. On the failing paths out keeps the value it had.
        out = static_cast<int>(value);
        return true;
    }
};

// Walks the line once with a cursor that only moves forward. For example, "char id=65 x=2" gives
// the tag "char" and the values id "65" and x "2". A carriage return counts as a space, so files
// with Windows line ends read the same.
FntLine splitLine(const std::string& line)
{
    FntLine out;
    size_t i = 0;
    const size_t n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpaces();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        out.tag += line[i++];
    }
    while (true) {
        skipSpaces();
        if (i >= n) {
            break;
        }
        std::string key;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            key += line[i++];
        }
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            // The quotes are dropped and the spaces between them kept: face="Open Sans" gives Open
            // Sans. There are no escapes, and a quote left open runs to the end of the line.
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') {
                    value += line[i++];
                }
                if (i < n) {
                    ++i;
                }
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    value += line[i++];
                }
            }
        }
        // A stray "=5" has no key and is dropped; its characters are already consumed, so the loop
        // still moves on.
        if (!key.empty()) {
            out.values[key] = value;
        }
    }
    return out;
}

// The slash stays on the result so that a file name can be appended directly: "fonts/a.fnt" gives
// "fonts/", and a bare name gives an empty string.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The readers of one line each: nullptr when it reads, else what is wrong with it.

const char* readCommon(const FntLine& line, int& lineHeight)
{
    if (!line.number("lineHeight", lineHeight, 1)) {
        return "common needs a positive lineHeight";
    }
    // Checked for range but not kept.
    int base = 0;
    if (line.has("base") && !line.number("base", base)) {
        return "common has a base out of range";
    }
    return nullptr;
}

// Only the id and the name are checked here; gaps in the numbering show up in adoptPages(), once
// every page is known. A repeated id replaces the earlier file.
const char* readPage(const FntLine& line, std::map<int, std::string>& pages)
{
    int id = 0;
    const std::string file = line.text("file");
    if (!line.number("id", id, 0, 255) || file.empty()) {
        return "page needs an id and a file";
    }
    pages[id] = file;
    return nullptr;
}

// The glyph is built in a local and stored only when all of its fields have been read. Its page
// number is held to the general metric range here and compared with the real pages later, in
// adoptPages().
const char* readChar(const FntLine& line, std::unordered_map<uint32_t, BMFont::Glyph>& glyphs)
{
    int id = 0;
    BMFont::Glyph glyph;
    if (!line.number("id", id, 0, kMaxCodePoint) || !line.number("x", glyph.x, 0) ||
        !line.number("y", glyph.y, 0) || !line.number("width", glyph.width, 0) ||
        !line.number("height", glyph.height, 0) || !line.number("xadvance", glyph.xAdvance)) {
        return "char needs id, x, y, width, height and xadvance, in range";
    }
    // Optional keys, each paired with the field it fills. A missing one leaves the field at 0, so
    // a font with a single page may omit page; offsets may be negative.
    for (const auto& [key, field] : {std::pair{"xoffset", &glyph.xOffset},
                                     std::pair{"yoffset", &glyph.yOffset}, std::pair{"page", &glyph.page}}) {
        if (line.has(key) && !line.number(key, *field)) {
            return "char has a value out of range";
        }
    }
    glyphs[static_cast<uint32_t>(id)] = glyph;
    return nullptr;
}

// The pair is ordered: an amount stored for A then V says nothing about V then A. The amount may
// be negative, which moves the second glyph closer.
const char* readKerning(const FntLine& line, std::map<std::pair<uint32_t, uint32_t>, int>& kernings)
{
    int first = 0;
    int second = 0;
    int amount = 0;
    if (!line.number("first", first, 0, kMaxCodePoint) || !line.number("second", second, 0, kMaxCodePoint) ||
        !line.number("amount", amount)) {
        return "kerning needs first, second and amount, in range";
    }
    kernings[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = amount;
    return nullptr;
}

} // namespace

std::shared_ptr<const BMFont> BMFont::load(const std::string& fntFile)
{
    return BMFontCache::getInstance()->getFont(fntFile);
}

// The font is filled before it is shared as const, and any failure returns nullptr, so a half-read
// font never reaches a caller.
std::shared_ptr<const BMFont> BMFont::readFile(const std::string& fntFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fntFile);
    if (!files->isFileExist(fullPath)) {
        log::warn(kTag, "missing bitmap font %s", fntFile.c_str());
        return nullptr;
    }
    auto font = std::make_shared<BMFont>();
    std::string error;
    if (!font->parse(files->getStringFromFile(fullPath), error)) {
        log::warn(kTag, "bitmap font %s refused: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    // The directory comes from the resolved path, not from the name asked for, so the pages are
    // looked up beside the file that was actually read.
    if (!font->loadPages(directoryOf(fullPath), fntFile)) {
        return nullptr;
    }
    return font;
}

// Starts from an empty font and stops at the first bad line. After a false return the font may
// hold what was read up to there, so it should be discarded, as readFile() does.
bool BMFont::parse(const std::string& text, std::string& error)
{
    *this = BMFont();
    bool sawCommon = false;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    // Keyed by id, so page lines may come in any order.
    std::map<int, std::string> pages;
    while (std::getline(lines, raw)) {
        // Blank and ignored lines count too, so the number in the error matches a text editor's.
        ++lineNumber;
        const FntLine line = splitLine(raw);
        const char* failure = nullptr;
        if (line.tag == "info") {
            _face = line.text("face");
        } else if (line.tag == "common") {
            failure = readCommon(line, _lineHeight);
            sawCommon = true;
        } else if (line.tag == "page") {
            failure = readPage(line, pages);
        } else if (line.tag == "char") {
            failure = readChar(line, _glyphs);
        } else if (line.tag == "kerning") {
            failure = readKerning(line, _kernings);
        }
        // "chars" and "kernings" only announce counts; other tags are ignored.
        if (failure != nullptr) {
            error = "line " + std::to_string(lineNumber) + ": " + failure;
            return false;
        }
    }
    if (!sawCommon) {
        error = "no common line";
        return false;
    }
    return adoptPages(pages, error);
}

bool BMFont::adoptPages(const std::map<int, std::string>& pages, std::string& error)
{
    // The ids are unique and sorted, so a first id of 0 and a last of n-1 leave no room for a gap.
    // With ids 0 and 2 there are two pages but the last id is not 1, and the font is refused.
    if (pages.empty() || pages.begin()->first != 0 ||
        pages.rbegin()->first != static_cast<int>(pages.size()) - 1) {
        error = "pages must be numbered 0 to n-1";
        return false;
    }
    // Pushed in id order, so a page's index in _pageFiles equals its id.
    for (const auto& page : pages) {
        _pageFiles.push_back(page.second);
    }
    for (const auto& [id, glyph] : _glyphs) {
        if (glyph.page < 0 || glyph.page >= static_cast<int>(_pageFiles.size())) {
            error = "char " + std::to_string(id) + " names a missing page";
            return false;
        }
    }
    return true;
}

bool BMFont::loadPages(const std::string& directory, const std::string& fntFile)
{
    _pages.clear();
    for (const std::string& file : _pageFiles) {
        Texture2D* texture = TextureCache::getInstance()->addImage(directory + file);
        if (!texture) {
            log::warn(kTag, "bitmap font %s: missing page %s", fntFile.c_str(), file.c_str());
            return false;
        }
        // Kept in the order of _pageFiles, so a glyph's page number indexes this vector too. The
        // reference held here keeps the texture alive with the font.
        _pages.emplace_back(texture);
    }
    // A missing page refuses the whole font, but a glyph outside its page costs only that glyph.
    // erase() hands back the next position, as the erased iterator must not be advanced; the
    // warning reads the code point before that.
    for (auto it = _glyphs.begin(); it != _glyphs.end();) {
        const Glyph& g = it->second;
        const Texture2D* page = _pages[static_cast<size_t>(g.page)].get();
        if (!glyphFitsPage(g, page->getPixelsWide(), page->getPixelsHigh())) {
            log::warn(kTag, "bitmap font %s: char %u lies outside its page", fntFile.c_str(), it->first);
            it = _glyphs.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

// Touching the edge still fits: on a page 256 wide, x 240 with width 16 ends at 256 and passes,
// while x 241 ends at 257 and fails. A glyph of zero size, such as a space, can pass as well.
bool BMFont::glyphFitsPage(const Glyph& glyph, int pageWidth, int pageHeight)
{
    // In 64 bits: the sum of two ints cannot overflow there.
    return glyph.x >= 0 && glyph.y >= 0 && glyph.width >= 0 && glyph.height >= 0 &&
           int64_t{glyph.x} + glyph.width <= pageWidth && int64_t{glyph.y} + glyph.height <= pageHeight;
}

// The pointer leads into the font's own table, so it is good only while the font lives and is not
// parsed again.
const BMFont::Glyph* BMFont::findGlyph(uint32_t codePoint) const
{
    const auto it = _glyphs.find(codePoint);
    return it == _glyphs.end() ? nullptr : &it->second;
}

// A pair without an entry gives 0, so the result can be added to an advance without a check.
int BMFont::getKerning(uint32_t first, uint32_t second) const
{
    if (_kernings.empty()) {
        return 0;
    }
    const auto it = _kernings.find({first, second});
    return it == _kernings.end() ? 0 : it->second;
}

Texture2D* BMFont::getPageTexture(int page) const
{
    if (page < 0 || page >= static_cast<int>(_pages.size())) {
        return nullptr;
    }
    return _pages[static_cast<size_t>(page)].get();
}

} // namespace engine
