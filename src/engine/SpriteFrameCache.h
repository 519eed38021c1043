// Named frames of texture atlases. An atlas is a property list (a "frames" dict of frame
// entries with "frame", "offset", "rotated", "sourceSize", and a "metadata" dict naming the
// texture) plus its image, loaded through the texture cache.
#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <map>
#include <string>

namespace engine {

class Texture2D;

class SpriteFrame : public Ref
{
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    // Where the frame's pixels lie in the texture (unrotated size).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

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
    bool addSpriteFramesWithFile(const std::string& plistFile);
    void removeSpriteFramesFromFile(const std::string& plistFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::vector<std::string>> _framesByFile;
};

} // namespace engine
