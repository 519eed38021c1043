// Named frames of texture atlases. An atlas is a property list (a "frames" dict of frame
// entries with "frame", "offset", "rotated", "sourceSize", and a "metadata" dict naming the
// texture) plus its image, loaded through the texture cache.
//
// A frame's rect is where its pixels lie in the texture, in the frame's own (unrotated)
// orientation; a rotated frame is stored turned a quarter clockwise, so it covers rect.height x
// rect.width texture pixels. offset moves the trimmed rect's centre from the centre of the
// original (untrimmed) size, in points with y up. The cache holds one reference per frame, a
// frame one on its texture. One process-wide instance, never destroyed.
//
// An atlas may also name a copy of its page at half the size ("halfSizeTextureFileName" in the
// metadata, beside "size", the page the rects are measured on): a quarter of the pixels in memory
// and on the GPU, for screens that draw the atlas at half its size or less anyway. Its frames keep
// their rects and texture coordinates whichever page they draw from, so the cache can switch
// them from one page to the other at any time (setHalfSizeTextures).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/gfx/Texture2D.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class SpriteFrame : public Ref
{
public:
    // `pageSize`: the page the rect is measured on, where the texture may hold that page at another
    // size (an atlas with a half-size copy); zero: the texture's own size.
    [[nodiscard]] static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                             const Vec2& offset, const Size& originalSize,
                                             const Size& pageSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    // Where the frame's pixels lie in the texture (unrotated size).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // Texture coordinates (0 to 1) of a point of the frame given in frame pixels from its
    // top-left corner, in the frame's own orientation (rotation undone).
    Vec2 textureCoordinate(float x, float y) const;
    // Where the trimmed rect lies within the original size, in points with y up.
    Vec2 getTrimOrigin() const;

private:
    friend class SpriteFrameCache;
    SpriteFrame() = default;
    // The same page at another size: the frame draws from `texture` from now on.
    void setTexture(Texture2D* texture);
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Size _pageSize;
};

class SpriteFrameCache
{
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of the atlas; false (logged) when the plist or its texture is missing.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plistFile);
    // Has the texture cache decode the atlas's texture on a worker thread, for the
    // addSpriteFramesWithFile() that follows (TextureCache::decodeInBackground).
    void decodeTextureInBackground(const std::string& plistFile);
    void removeSpriteFramesFromFile(const std::string& plistFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    size_t size() const { return _frames.size(); }

    // Atlases with a half-size page draw from it while this is on (off at first): those loaded
    // already switch at once, those loaded later start on it. A page that cannot be loaded, or
    // is not half the size the atlas names, leaves the frames where they are (logged).
    void setHalfSizeTextures(bool half);
    bool usesHalfSizeTextures() const { return _halfSize; }

private:
    friend class engine::ProcessSingleton<SpriteFrameCache>;
    struct Atlas
    {
        std::vector<std::string> frameNames;
        // Full paths; `halfPage` empty when the atlas has none (or names no page size).
        std::string fullPage;
        std::string halfPage;
        Size pageSize;
        // What its frames draw from now (one of the two pages).
        std::string drawnPage;
        RefPtr<Texture2D> drawn;
    };
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    // The atlas's pages as its property list names them; nothing drawn yet.
    static Atlas pagesOf(const std::string& plistFullPath, const std::string& plistFile,
                         const ValueMap& root);
    // The page the atlas should draw from now.
    const std::string& wantedPage(const Atlas& atlas) const;
    // The texture of `page`, nullptr (logged) when it cannot be loaded or, as a half-size page,
    // is not half the atlas's page size.
    Texture2D* loadPage(const Atlas& atlas, const std::string& page, const std::string& plistFile) const;
    // Moves the atlas's frames to the page wanted now.
    void switchPage(Atlas& atlas, const std::string& plistFile);
    // The page the atlas starts on (the half one when it is wanted and right, else the full one),
    // set as drawn; nullptr, said in the log, when there is none. A full page of another size
    // than the plist names leaves the atlas without its half page.
    Texture2D* loadFirstPage(Atlas& atlas, const std::string& plistFile, const ValueMap& root) const;
    // Adds the well-formed frames that lie on the drawn page; their names.
    std::vector<std::string> addFrames(const ValueMap& frames, int format, const Atlas& atlas,
                                       const std::string& plistFile);
    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, Atlas> _atlases;
    bool _halfSize = false;
};

} // namespace engine
