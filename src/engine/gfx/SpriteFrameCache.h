// Named frames of texture atlases. An atlas is a property list (a "frames" dict of frame
// entries with "frame", "offset", "rotated", "sourceSize", and a "metadata" dict naming the
// texture) plus its image, loaded through the texture cache.
//
// A frame's rect is where its pixels lie in the texture, in the frame's own (unrotated)
// orientation; a rotated frame is stored turned a quarter clockwise, so it covers rect.height x
// rect.width texture pixels. offset moves the trimmed rect's centre from the centre of the
// original (untrimmed) size, in points with y up. The cache holds one reference per frame, a
// frame one on its texture. One process-wide instance, never destroyed.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class SpriteFrame : public Ref
{
public:
    [[nodiscard]] static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                             const Vec2& offset, const Size& originalSize);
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
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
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

private:
    friend class engine::ProcessSingleton<SpriteFrameCache>;
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::vector<std::string>> _framesByFile;
};

} // namespace engine
