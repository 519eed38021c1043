// One resource file and how to load and unload it, by its kind: an image texture, a sprite-frame
// atlas (its .plist description and the texture beside it) or a sound effect. The kind follows
// the file's extension, compared in lower case; any other extension (.mp3 included) is
// ResourceKind::Other, for which load and unload have nothing to do.
//
// Reference counted like every engine object; lists of them share entries.
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

class ResourcesDefine : public engine::Ref
{
public:
    enum ResourceKind : int32_t
    {
        KindImage = 0,
        KindAtlas = 1,
        KindSoundEffect = 2,
        KindOther = -1,
    };

    // When a scene wants the resource; kept for callers, it changes nothing here.
    enum LoadingType : int32_t
    {
        LoadingTypeNone = 0,
        LoadingTypeSync = 1,
        LoadingTypeAsync = 2,
    };

    [[nodiscard]] static ResourcesDefine* create(const std::string& path,
                                                 LoadingType loadingType = LoadingTypeNone);

    void load() const;
    // Named by the behaviour; the game does not call it (tests do).
    void unload() const;

    // The atlas texture's name: the path up to its last "." followed by ".png" (a path without a
    // dot keeps all of it), and that name without its folders.
    std::string getTextureNameFromPlist() const;
    // Named by the behaviour; the game does not call it (tests do).
    std::string getLastTextureNameFromPlist() const;

    const std::string& getPath() const { return _path; }
    ResourceKind getKind() const { return _kind; }
    LoadingType getLoadingType() const { return _loadingType; }

    static ResourceKind kindOfPath(const std::string& path);

private:
    ResourcesDefine(std::string path, LoadingType loadingType);

    std::string _path;
    ResourceKind _kind;
    LoadingType _loadingType;
};
