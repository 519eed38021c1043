// Open TrueType fonts, one per file and pixel size, shared by every label that uses them.
// SDL2_ttf is started on first use. The fonts stay open for the whole process: labels keep
// borrowed pointers to them, and the instance is never destroyed, so no font is closed after
// SDL2_ttf has shut down. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/gfx/SdlHandles.h"

#include <map>
#include <string>
#include <utility>

namespace engine {

class TrueTypeFontCache
{
public:
    static TrueTypeFontCache* getInstance();

    // The font of the file (relative names resolved through FileUtils) at `pixelSize`; nullptr
    // (logged with the name) when it cannot be opened.
    [[nodiscard]] TTF_Font* getFont(const std::string& fontFile, int pixelSize);

private:
    friend class engine::ProcessSingleton<TrueTypeFontCache>;
    TrueTypeFontCache() = default;
    bool _started = false;
    std::map<std::pair<std::string, int>, sdl::FontPtr> _fonts;
};

} // namespace engine
