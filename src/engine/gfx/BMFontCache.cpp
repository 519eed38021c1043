/*
 * Hands out one shared font per file, reading it through BMFont::readFile() when it is first asked
 * for.
 */
#include "engine/gfx/BMFontCache.h"

#include "engine/gfx/BMFont.h"
#include "engine/io/FileUtils.h"

namespace engine {

BMFontCache* BMFontCache::getInstance()
{
    return engine::ProcessSingleton<BMFontCache>::get();
}

std::shared_ptr<const BMFont> BMFontCache::getFont(const std::string& fntFile)
{
    // The resolved path is the key, so different names for one file share a font.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
    const auto found = _fonts.find(fullPath);
    if (found != _fonts.end()) {
        return found->second;
    }
    std::shared_ptr<const BMFont> font = BMFont::readFile(fntFile);
    if (font) {
        _fonts.emplace(fullPath, font);
    }
    return font;
}

} // namespace engine
