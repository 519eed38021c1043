/*
 * Turns XML text packs into numbered strings and answers lookups from the current pack. Loading
 * copies each text out of the parsed document into a map kept under the file name, so one document
 * object can be reused for the next pack without disturbing earlier ones. Lookups go by the
 * current pack's name at each call.
 */
#include "storage/TextManager.h"

#include "storage/GameEvents.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/NotificationCenter.h"

#include <tinyxml2.h>

namespace {

constexpr const char* kTag = "text";
constexpr const char* kEntryName = "text";
constexpr const char* kValueName = "value";

// The pack's own line-break escape; nothing else is unescaped.
std::string withLineBreaks(std::string text)
{
    const std::string escape = "\\n";
    size_t at = 0;
    while ((at = text.find(escape, at)) != std::string::npos) {
        text.replace(at, escape.size(), 1, '\n');
        // Steps past the line break just written, which is one character where the escape had two.
        at += 1;
    }
    return text;
}

} // namespace

TextManager* TextManager::getInstance()
{
    return engine::ProcessSingleton<TextManager>::get();
}

TextManager::TextManager() : _document(new tinyxml2::XMLDocument())
{
}

// Deleting needs the complete XMLDocument type, which the header only declares.
TextManager::~TextManager()
{
    delete _document;
}

void TextManager::loadPack(const char* fileName)
{
    if (fileName == nullptr) {
        engine::log::warn(kTag, "loadPack without a file name; the current pack stays");
        return;
    }
    // An entry without texts counts as loaded too. Only a first load parses and posts
    // kLoadTextDone.
    if (_packs.find(fileName) == _packs.end()) {
        loadAndParsePack(fileName);
    }
    _currentPack = fileName;
}

void TextManager::loadAndParsePack(const char* fileName)
{
    if (fileName == nullptr) {
        engine::log::warn(kTag, "loadAndParsePack without a file name; nothing loaded");
        return;
    }
    // The pack exists from now on, even empty, so a bad file is not read again and again.
    std::map<int32_t, std::string>& texts = _packs[fileName];
    // Parsed again, a pack is what the file holds now: none of its earlier texts stay behind.
    texts.clear();
    const std::string content = engine::FileUtils::getInstance()->getStringFromFile(fileName);
    // Stays null on both failures, so the loop below runs zero times and the notification still
    // goes out.
    const tinyxml2::XMLElement* root = nullptr;
    if (content.empty()) {
        engine::log::error(kTag, "text pack %s is missing or empty; its texts read empty", fileName);
    } else if (_document->Parse(content.data(), content.size()) != tinyxml2::XML_SUCCESS) {
        engine::log::error(kTag, "text pack %s is not well-formed XML (%s); its texts read empty", fileName,
                           _document->ErrorStr());
    } else {
        root = _document->FirstChildElement();
    }
    int32_t counter = 0;
    for (const tinyxml2::XMLElement* entry = root ? root->FirstChildElement(kEntryName) : nullptr;
         entry != nullptr; entry = entry->NextSiblingElement(kEntryName)) {
        const char* value = entry->Attribute(kValueName);
        // An element without a value still takes its number, as an empty text. If the second of
        // three lacks one, the third keeps id 2.
        texts[counter] = withLineBreaks(value ? value : "");
        ++counter;
    }
    engine::log::debug(kTag, "text pack %s: %d texts", fileName, counter);
    engine::NotificationCenter::getInstance()->postNotification(events::kLoadTextDone);
}

std::string TextManager::getString(int32_t id) const
{
    const auto pack = _packs.find(_currentPack);
    if (pack == _packs.end()) {
        return {};
    }
    // find() adds nothing to the map, so a negative or too large id just reads empty.
    const auto text = pack->second.find(id);
    return text == pack->second.end() ? std::string() : text->second;
}
