// The texts shown to the player that are not drawn into images, read from a text pack: an XML
// file among the resources whose root holds <text value="..."/> elements, numbered from 0 in
// document order (other elements take no number; a backslash followed by n is a line break).
//
// One process-wide instance, made on first use and never destroyed. A pack is parsed once and
// kept for the whole run; loading it again only makes it current. A missing or damaged pack is
// logged once and yields no texts, so every text of it reads empty. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <cstdint>
#include <map>
#include <string>

namespace tinyxml2 {
class XMLDocument;
}

class TextManager
{
public:
    static TextManager* getInstance();

    // Parses `fileName` unless it is already in memory, then makes it the current pack.
    void loadPack(const char* fileName);
    // Reads and parses `fileName`, storing its texts under that name in place of any it had, and
    // posts events::kLoadTextDone whether or not the file could be read.
    void loadAndParsePack(const char* fileName);
    // Text `id` of the current pack; empty when the pack has no such text or no pack is loaded.
    std::string getString(int32_t id) const;
    const std::string& getCurrentPack() const { return _currentPack; }

    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

private:
    friend class engine::ProcessSingleton<TextManager>;
    TextManager();
    ~TextManager();

    std::map<std::string, std::map<int32_t, std::string>> _packs;
    std::string _currentPack;
    tinyxml2::XMLDocument* _document;
};
