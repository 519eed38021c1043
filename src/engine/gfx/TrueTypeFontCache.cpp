/*
 * Hands out borrowed fonts from a map that owns them, starting SDL2_ttf and opening each font when
 * it is first asked for.
 */
#include "engine/gfx/TrueTypeFontCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kTag = "font";

} // namespace

TrueTypeFontCache* TrueTypeFontCache::getInstance()
{
    return engine::ProcessSingleton<TrueTypeFontCache>::get();
}

TTF_Font* TrueTypeFontCache::getFont(const std::string& fontFile, int pixelSize)
{
    if (pixelSize <= 0) {
        log::warn(kTag, "font %s: refusing size %d", fontFile.c_str(), pixelSize);
        return nullptr;
    }
    if (!_started) {
        if (TTF_Init() != 0) {
            log::error(kTag, "SDL2_ttf cannot start: %s", TTF_GetError());
            return nullptr;
        }
        // Set only on success, so a failed start is retried.
        _started = true;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    // The resolved path lets a relative and an absolute name share one font.
    const auto key = std::make_pair(fullPath, pixelSize);
    const auto found = _fonts.find(key);
    if (found != _fonts.end()) {
        return found->second.get();
    }
    // A failed open is not remembered: the next request tries, and logs, again.
    sdl::FontPtr font(TTF_OpenFont(fullPath.c_str(), pixelSize));
    if (!font) {
        log::warn(kTag, "cannot open font %s: %s", fontFile.c_str(), TTF_GetError());
        return nullptr;
    }
    // Taken before the move, which leaves `font` empty.
    TTF_Font* borrowed = font.get();
    _fonts.emplace(key, std::move(font));
    return borrowed;
}

} // namespace engine
