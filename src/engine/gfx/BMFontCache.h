// Bitmap fonts read so far, one per file, shared by every label that uses them: a popup built at
// the end of each game lays out its score with a font that was read and parsed once, not again
// for every label. The fonts hold their page textures (through the texture cache) and stay for
// the whole process; a file that cannot be read is not remembered, so each try logs it. One
// process-wide instance, never destroyed by the game. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class BMFont;

class BMFontCache
{
public:
    static BMFontCache* getInstance();

    // The font of the file (relative names resolved through FileUtils) with its pages loaded,
    // read on the first request; nullptr (logged with the name) when it cannot be loaded.
    std::shared_ptr<const BMFont> getFont(const std::string& fntFile);
    size_t size() const { return _fonts.size(); }

private:
    friend class engine::ProcessSingleton<BMFontCache>;
    BMFontCache() = default;
    std::map<std::string, std::shared_ptr<const BMFont>> _fonts;
};

} // namespace engine
