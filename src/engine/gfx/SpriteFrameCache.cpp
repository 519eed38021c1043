/*
 * Turns a property list and its texture page into named sprite frames, and keeps an atlas drawable
 * from either a full-size or a half-size page. Adding an atlas reads the list, works out its page
 * paths, loads one page, then checks and registers each frame. The atlas record remembers its
 * frame names and the page in use, which is what later lets it change pages or be removed. Rects
 * stay in full-page pixels whichever page is loaded; texture coordinates are divided by the page
 * size, so changing pages leaves them valid. Textures and frames are reference counted, and the
 * cache holds one reference per registered name.
 */
#include "engine/gfx/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"

#include <cstdlib>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "atlas";

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order; missing ones read as 0.
std::vector<float> numbersIn(const std::string& text)
{
    // Everything that cannot start a number is skipped, so braces, commas and spaces need no
    // parsing: "{{2,4},{30,40}}" gives 2, 4, 30, 40. strtof also accepts words such as "-inf" or
    // "-nan" once a sign has led it there, so callers must range-check the results.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            const float value = std::strtof(p, &end);
            // A lone sign or dot is no number and strtof consumes nothing; without this step the
            // loop would stand still.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

Rect rectFromString(const std::string& text)
{
    std::vector<float> n = numbersIn(text);
    // Sets the count to exactly four: missing numbers become 0 and surplus ones are dropped, so
    // the indexing below stays in bounds.
    n.resize(4, 0.0f);
    return Rect(n[0], n[1], n[2], n[3]);
}

Vec2 pointFromString(const std::string& text)
{
    std::vector<float> n = numbersIn(text);
    n.resize(2, 0.0f);
    return Vec2(n[0], n[1]);
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/".
// A path without a slash gives an empty string.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The pointer leads into the map itself, so it is valid only while that map lives and keeps the
// entry.
const Value* findKey(const ValueMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The fallback stands in for an absent key only; a key that is present with an empty text yields
// that empty text.
std::string stringOr(const ValueMap& map, const char* key, const std::string& fallback = "")
{
    const Value* value = findKey(map, key);
    return value ? value->asString() : fallback;
}

struct FrameFields
{
    // Width and height are those of the upright frame, also when it is stored turned; frameProblem
    // and textureCoordinate swap them where the texture's own axes matter.
    Rect rect;
    bool rotated = false;
    // Shift of the trimmed rect's centre from the centre of the original size.
    Vec2 offset;
    Size originalSize;
};

// The per-frame keys of the atlas formats in common use: format 0 (separate numbers), 1 and 2
// ("frame", "offset", "sourceSize", "rotated") and 3 ("textureRect", "spriteOffset",
// "spriteSourceSize", "textureRotated").
[[nodiscard]] bool readFrame(const ValueMap& entry, int format, FrameFields& out)
{
    // Missing keys are not an error here: they leave zeros, and frameProblem later turns down a
    // frame without a size. Format 0 has no rotation key, so `rotated` stays false. Any format
    // number other than 0 and 3 is read with the keys of the last branch.
    if (format == 0) {
        auto number = [&entry](const char* key) {
            const Value* v = findKey(entry, key);
            return v ? v->asFloat() : 0.0f;
        };
        out.rect = Rect(number("x"), number("y"), number("width"), number("height"));
        out.offset = Vec2(number("offsetX"), number("offsetY"));
        out.originalSize = Size(number("originalWidth"), number("originalHeight"));
    } else if (format == 3) {
        out.rect = rectFromString(stringOr(entry, "textureRect"));
        out.rotated = findKey(entry, "textureRotated") && findKey(entry, "textureRotated")->asBool();
        out.offset = pointFromString(stringOr(entry, "spriteOffset"));
        const Vec2 size = pointFromString(stringOr(entry, "spriteSourceSize"));
        out.originalSize = Size(size.x, size.y);
    } else {
        out.rect = rectFromString(stringOr(entry, "frame"));
        out.rotated = findKey(entry, "rotated") && findKey(entry, "rotated")->asBool();
        out.offset = pointFromString(stringOr(entry, "offset"));
        const Vec2 size = pointFromString(stringOr(entry, "sourceSize"));
        out.originalSize = Size(size.x, size.y);
    }
    // An untrimmed frame may leave its source size out.
    if (out.originalSize.width <= 0.0f || out.originalSize.height <= 0.0f) {
        out.originalSize = out.rect.size;
    }
    return true;
}

// Atlas frames are a few thousand pixels at most; this leaves room and keeps sums exact enough.
constexpr float kMaxFrameExtent = 65536.0f;

// Every check is written so that NaN fails it.
bool inRange(float value, float lowest, float highest)
{
    return value >= lowest && value <= highest;
}

// Why the frame cannot be used on a texture of this size, or nullptr when it can.
const char* frameProblem(const FrameFields& frame, int textureWidth, int textureHeight)
{
    const Rect& rect = frame.rect;
    // The size is tested first, and its lower bound shuts out zero and negative values, so the
    // sums below work on finite, positive extents.
    if (!inRange(rect.size.width, 1e-6f, kMaxFrameExtent) ||
        !inRange(rect.size.height, 1e-6f, kMaxFrameExtent)) {
        return "has no usable size";
    }
    // A turned frame takes up its height across and its width down: one of 30x50 covers 50x30
    // texels.
    const float usedWidth = frame.rotated ? rect.size.height : rect.size.width;
    const float usedHeight = frame.rotated ? rect.size.width : rect.size.height;
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    // Both ends are inclusive, so a frame may touch the edge: on a texture 100 wide, x 70 with
    // width 30 ends at 100 and passes, while x 71 ends at 101 and fails.
    if (!inRange(rect.origin.x, 0.0f, width) || !inRange(rect.origin.y, 0.0f, height) ||
        !inRange(rect.origin.x + usedWidth, 0.0f, width) ||
        !inRange(rect.origin.y + usedHeight, 0.0f, height)) {
        return "lies outside its texture";
    }
    const Size& original = frame.originalSize;
    if (!inRange(original.width, 1e-6f, kMaxFrameExtent) ||
        !inRange(original.height, 1e-6f, kMaxFrameExtent)) {
        return "has an original size out of range";
    }
    // The trimmed rect's centre moves at most across the whole original size.
    if (!inRange(frame.offset.x, -original.width, original.width) ||
        !inRange(frame.offset.y, -original.height, original.height)) {
        return "has an offset out of range";
    }
    return nullptr;
}

// An empty map that outlives every call, so a reference can be bound to it when a list has no
// metadata and the lookups then simply find nothing.
const ValueMap kNoMetadata;

// The texture's file name, from the metadata or else the property list's own name.
std::string textureNameOf(const std::string& plistFile, const ValueMap& root)
{
    const Value* metadataValue = findKey(root, "metadata");
    const ValueMap& metadata = metadataValue ? metadataValue->asValueMap() : kNoMetadata;
    std::string textureName =
        stringOr(metadata, "textureFileName", stringOr(metadata, "realTextureFileName"));
    // Without a name in the metadata the list's own is used, less its directory because pagesOf
    // puts that in front again: "ui/menu.plist" becomes "ui/menu.png", then "menu.png".
    if (textureName.empty()) {
        const size_t dot = plistFile.find_last_of('.');
        textureName = (dot == std::string::npos ? plistFile : plistFile.substr(0, dot)) + ".png";
        textureName = textureName.substr(directoryOf(textureName).size());
    }
    return textureName;
}

} // namespace

// `pageSize` is the size of the page the rect was measured on; without a positive width and
// height, the rect counts in pixels of the texture itself.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offset, const Size& originalSize, const Size& pageSize)
{
    if (!texture) {
        log::warn(kTag, "a sprite frame needs a texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    // The frame holds its own reference, given back by the destructor or when setTexture replaces
    // the texture.
    texture->retain();
    frame->_texture = texture;
    frame->_rect = rectInPixels;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->_pageSize = pageSize;
    return createAutoreleased(frame);
}

// `texture` must not be null. The new one is retained before the old one is released, so passing
// the texture already in use cannot destroy it. The rect is left alone, so the new texture has to
// show the same page, at whatever scale.
void SpriteFrame::setTexture(Texture2D* texture)
{
    texture->retain();
    _texture->release();
    _texture = texture;
}

// Maps a point of the upright frame, in page pixels from the rect's origin, to the texture's 0 to
// 1 range. With a 200x100 page and a rect at (50,20), the point (10,5) gives (0.3, 0.25), which
// also holds on a 100x50 half-size texture.
Vec2 SpriteFrame::textureCoordinate(float x, float y) const
{
    const bool onPage = _pageSize.width > 0.0f && _pageSize.height > 0.0f;
    const float width = onPage ? _pageSize.width : static_cast<float>(_texture->getPixelsWide());
    const float height = onPage ? _pageSize.height : static_cast<float>(_texture->getPixelsHigh());
    // For a 30x40 frame at (50,20) on a 200x100 page, the point (0,0) lands at ((50+40)/200,
    // 20/100) = (0.45, 0.2), the far end of the stored area in x.
    if (_rotated) {
        // Turned a quarter clockwise in the texture: the frame's top edge runs down its right side.
        return Vec2((_rect.origin.x + _rect.size.height - y) / width, (_rect.origin.y + x) / height);
    }
    return Vec2((_rect.origin.x + x) / width, (_rect.origin.y + y) / height);
}

// Where the trimmed rect starts within the original size: centred, then moved by the offset. An
// original width of 100, a rect width of 60 and an offset of 5 give 20 + 5 = 25.
Vec2 SpriteFrame::getTrimOrigin() const
{
    return Vec2((_originalSize.width - _rect.size.width) * 0.5f + _offset.x,
                (_originalSize.height - _rect.size.height) * 0.5f + _offset.y);
}

SpriteFrame::~SpriteFrame()
{
    if (_texture) {
        _texture->release();
    }
}

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    return engine::ProcessSingleton<SpriteFrameCache>::get();
}

SpriteFrameCache::Atlas SpriteFrameCache::pagesOf(const std::string& plistFullPath,
                                                  const std::string& plistFile, const ValueMap& root)
{
    // The pages lie beside their property list.
    Atlas atlas;
    atlas.fullPage = directoryOf(plistFullPath) + textureNameOf(plistFile, root);
    const Value* metadataValue = findKey(root, "metadata");
    const ValueMap& metadata = metadataValue ? metadataValue->asValueMap() : kNoMetadata;
    // `halfPage` and `pageSize` are set together or not at all; the rest of the class takes a
    // non-empty `halfPage` to mean that the page size is known.
    const std::string half = stringOr(metadata, "halfSizeTextureFileName");
    const Vec2 size = pointFromString(stringOr(metadata, "size"));
    // Without the page size the rects could not be put on a page of another size.
    if (!half.empty() && inRange(size.x, 1.0f, kMaxFrameExtent) && inRange(size.y, 1.0f, kMaxFrameExtent)) {
        atlas.halfPage = directoryOf(plistFullPath) + half;
        atlas.pageSize = Size(size.x, size.y);
    }
    return atlas;
}

// Returns a reference into `atlas`, valid as long as the atlas is. An atlas without a half-size
// page gets its full page whatever the setting.
const std::string& SpriteFrameCache::wantedPage(const Atlas& atlas) const
{
    return _halfSize && !atlas.halfPage.empty() ? atlas.halfPage : atlas.fullPage;
}

// For atlases with two pages only, since the texture is measured against `pageSize`. Returns null
// when the image is missing or has the wrong size, and leaves `atlas` untouched, so the caller can
// stay on the page it has.
Texture2D* SpriteFrameCache::loadPage(const Atlas& atlas, const std::string& page,
                                      const std::string& plistFile) const
{
    TextureCache* textures = TextureCache::getInstance();
    Texture2D* texture = textures->addImage(page);
    if (texture == nullptr) {
        return nullptr; // the texture cache said why
    }
    const bool half = page == atlas.halfPage;
    // A half-size side may have been rounded either way.
    const auto fits = [half](int side, float pageSide) {
        // A page side of 101 accepts 50 or 51 for the half-size page; a side of 100 accepts just
        // 50. The full page must match exactly.
        return half ? side == static_cast<int>(pageSide / 2.0f) ||
                          side == static_cast<int>((pageSide + 1.0f) / 2.0f)
                    : side == static_cast<int>(pageSide);
    };
    if (!fits(texture->getPixelsWide(), atlas.pageSize.width) ||
        !fits(texture->getPixelsHigh(), atlas.pageSize.height)) {
        log::warn(kTag, "atlas %s: %s is %dx%d, not %s the %.0fx%.0f page it names; not drawn from",
                  plistFile.c_str(), page.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
                  half ? "half" : "the size of", static_cast<double>(atlas.pageSize.width),
                  static_cast<double>(atlas.pageSize.height));
        // addImage has already put the texture in the cache under this name, so a rejected page
        // has to be taken out again.
        textures->removeTextureForKey(page);
        return nullptr;
    }
    return texture;
}

void SpriteFrameCache::switchPage(Atlas& atlas, const std::string& plistFile)
{
    const std::string& wanted = wantedPage(atlas);
    if (wanted == atlas.drawnPage) {
        return;
    }
    // The new page is loaded before anything changes: if that fails, the frames and the atlas
    // record all stay on the old page.
    Texture2D* texture = loadPage(atlas, wanted, plistFile);
    if (texture == nullptr) {
        return;
    }
    for (const std::string& name : atlas.frameNames) {
        SpriteFrame* frame = getSpriteFrameByName(name);
        // A frame of that name from another atlas stays as it is.
        if (frame != nullptr && frame->getTexture() == atlas.drawn.get()) {
            frame->setTexture(texture);
        }
    }
    // The other page goes once nothing else draws from it.
    TextureCache::getInstance()->removeTextureForKey(atlas.drawnPage);
    // Updated last, because the loop recognises this atlas's frames by the old texture and the
    // removal needs the old page's name.
    atlas.drawnPage = wanted;
    atlas.drawn = texture;
}

void SpriteFrameCache::setHalfSizeTextures(bool half)
{
    if (half == _halfSize) {
        return;
    }
    // Set before the loop, since wantedPage reads it. Atlases added later follow it too. One whose
    // wanted page fails to load keeps its present page, and repeating the call with the same value
    // does not try again.
    _halfSize = half;
    for (auto& [plistFile, atlas] : _atlases) {
        switchPage(atlas, plistFile);
    }
}

void SpriteFrameCache::decodeTextureInBackground(const std::string& plistFile)
{
    if (_atlases.count(plistFile) != 0) {
        return;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    if (!files->isFileExist(fullPath)) {
        return; // addSpriteFramesWithFile says so
    }
    // The list is read right here, just to learn which page is wanted; only the image is left to
    // the background. Nothing is recorded, so the frames still have to be added with
    // addSpriteFramesWithFile.
    const ValueMap root = files->getValueMapFromFile(fullPath);
    TextureCache::getInstance()->decodeInBackground(wantedPage(pagesOf(fullPath, plistFile, root)));
}

Texture2D* SpriteFrameCache::loadFirstPage(Atlas& atlas, const std::string& plistFile,
                                           const ValueMap& root) const
{
    // The half-size page is tried first if wanted, and the full page is the fallback. That one
    // goes straight through addImage rather than loadPage, because a full page of unexpected size
    // is still usable by itself.
    Texture2D* texture =
        wantedPage(atlas) == atlas.halfPage ? loadPage(atlas, atlas.halfPage, plistFile) : nullptr;
    atlas.drawnPage = texture != nullptr ? atlas.halfPage : atlas.fullPage;
    if (texture == nullptr) {
        texture = TextureCache::getInstance()->addImage(atlas.fullPage);
    }
    if (!texture) {
        log::warn(kTag, "atlas %s: missing texture %s", plistFile.c_str(),
                  textureNameOf(plistFile, root).c_str());
        return nullptr;
    }
    if (!atlas.halfPage.empty() && atlas.drawnPage == atlas.fullPage &&
        (texture->getPixelsWide() != static_cast<int>(atlas.pageSize.width) ||
         texture->getPixelsHigh() != static_cast<int>(atlas.pageSize.height))) {
        log::warn(kTag,
                  "atlas %s: its page is %dx%d, not the %.0fx%.0f it names; its half-size page is not used",
                  plistFile.c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
                  static_cast<double>(atlas.pageSize.width), static_cast<double>(atlas.pageSize.height));
        // Clearing both turns this into a one-page atlas: wantedPage then gives the full page, and
        // the rects are checked and mapped against the texture's real size.
        atlas.halfPage.clear();
        atlas.pageSize = Size();
    }
    atlas.drawn = texture;
    return texture;
}

// Needs `atlas.drawn`, so loadFirstPage must have succeeded. A bad frame is logged and skipped
// without failing the atlas; the names returned are those actually registered.
std::vector<std::string> SpriteFrameCache::addFrames(const ValueMap& frames, int format, const Atlas& atlas,
                                                     const std::string& plistFile)
{
    Texture2D* texture = atlas.drawn.get();
    // Where the rects lie: the named page when there are two, else the texture itself.
    const bool twoPages = !atlas.halfPage.empty();
    const int pageWidth = twoPages ? static_cast<int>(atlas.pageSize.width) : texture->getPixelsWide();
    const int pageHeight = twoPages ? static_cast<int>(atlas.pageSize.height) : texture->getPixelsHigh();

    std::vector<std::string> names;
    for (const auto& [name, entryValue] : frames) {
        FrameFields fields;
        if (entryValue.getType() != Value::Type::Map || !readFrame(entryValue.asValueMap(), format, fields)) {
            log::warn(kTag, "atlas %s: skipping malformed frame %s", plistFile.c_str(), name.c_str());
            continue;
        }
        if (const char* problem = frameProblem(fields, pageWidth, pageHeight)) {
            log::warn(kTag, "atlas %s: frame %s %s (texture %dx%d); skipped", plistFile.c_str(), name.c_str(),
                      problem, pageWidth, pageHeight);
            continue;
        }
        // Gets the atlas's page size, not the width and height checked above, so that a one-page
        // atlas keeps mapping by its texture's own size.
        SpriteFrame* frame = SpriteFrame::create(texture, fields.rect, fields.rotated, fields.offset,
                                                 fields.originalSize, atlas.pageSize);
        addSpriteFrame(frame, name);
        names.push_back(name);
    }
    return names;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile)
{
    // Atlases are keyed by the name as given, not by the resolved path, so removal must use the
    // same spelling. Adding one again does nothing and counts as success.
    if (_atlases.count(plistFile) != 0) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistFile);
    if (!files->isFileExist(fullPath)) {
        log::warn(kTag, "missing atlas %s", plistFile.c_str());
        return false;
    }
    const ValueMap root = files->getValueMapFromFile(fullPath);
    const Value* framesValue = findKey(root, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::Map) {
        log::warn(kTag, "atlas %s has no frames", plistFile.c_str());
        return false;
    }
    const Value* metadataValue = findKey(root, "metadata");
    const ValueMap& metadata = metadataValue ? metadataValue->asValueMap() : kNoMetadata;
    const Value* formatValue = findKey(metadata, "format");
    // A list that names no format is read as format 2.
    const int format = formatValue ? formatValue->asInt() : 2;
    Atlas atlas = pagesOf(fullPath, plistFile, root);
    Texture2D* texture = loadFirstPage(atlas, plistFile, root);
    if (texture == nullptr) {
        return false;
    }
    std::vector<std::string> names = addFrames(framesValue->asValueMap(), format, atlas, plistFile);
    log::debug(kTag, "atlas %s: %zu frames on %s", plistFile.c_str(), names.size(), atlas.drawnPage.c_str());
    atlas.frameNames = std::move(names);
    // Recorded only once everything has succeeded, so after a failure a later call starts afresh.
    // An atlas whose frames were all skipped is still recorded and returns true.
    _atlases[plistFile] = std::move(atlas);
    return true;
}

SpriteFrameCache::~SpriteFrameCache()
{
    for (auto& entry : _frames) {
        entry.second->release();
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile)
{
    const auto found = _atlases.find(plistFile);
    if (found == _atlases.end()) {
        return;
    }
    // Works for names already removed one by one, as removing an unknown name does nothing.
    for (const std::string& name : found->second.frameNames) {
        removeSpriteFrameByName(name);
    }
    // Whoever loaded the atlas removes its texture by the name it knows; the half-size page is
    // the cache's own.
    if (found->second.drawnPage == found->second.halfPage) {
        TextureCache::getInstance()->removeTextureForKey(found->second.halfPage);
    }
    // Erased last, since the frame names and the page path used above live in this entry.
    _atlases.erase(found);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) {
        return;
    }
    // Retained before the old entry goes: if this very frame is already registered under the name,
    // its count goes from 1 to 2 and back to 1 instead of reaching 0.
    frame->retain();
    removeSpriteFrameByName(name);
    _frames[name] = frame;
}

// Hands out the pointer without adding a reference; a caller that keeps the frame beyond its
// removal from the cache must retain it. An unknown name gives null without a warning.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    const auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    const auto it = _frames.find(name);
    if (it != _frames.end()) {
        it->second->release();
        _frames.erase(it);
    }
}

} // namespace engine
