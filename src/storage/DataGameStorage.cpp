#include "storage/DataGameStorage.h"

#include "storage/MD5.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"
#include "engine/Value.h"

#include <cmath>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr const char* kTag = "storage";

// The list under `rootKey` of a document, or nullptr when the text holds no non-empty list there.
const ValueVector* listUnder(const Value& document, const char* rootKey)
{
    const ValueMap& root = document.asValueMap();
    const auto found = root.find(rootKey);
    if (found == root.end()) {
        return nullptr;
    }
    const ValueVector& list = found->second.asValueVector();
    return list.empty() ? nullptr : &list;
}

float readTruncated(const ValueMap& fields, const char* key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? 0.0f : std::trunc(found->second.asFloat());
}

int32_t readInt(const ValueMap& fields, const char* key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? 0 : found->second.asInt();
}

bool readBool(const ValueMap& fields, const char* key)
{
    const auto found = fields.find(key);
    return found != fields.end() && found->second.asBool();
}

// A failed write only logs: the caller then stores the digest of whatever file is left, so the
// next load still finds a consistent pair.
void writeList(const std::string& path, const char* rootKey, ValueVector list)
{
    ValueMap root;
    root[rootKey] = Value(std::move(list));
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(root, path)) {
        engine::log::warn(kTag, "could not write %s", path.c_str());
    }
}

} // namespace

DataGameStorage* DataGameStorage::getInstance()
{
    // Never destroyed: the host may ask for a save while the process is going down.
    return engine::ProcessSingleton<DataGameStorage>::get();
}

std::string DataGameStorage::fullPath(const char* fileName)
{
    return engine::FileUtils::getInstance()->getWritablePath() + fileName;
}

void DataGameStorage::storeDigestOf(const std::string& path, const char* digestKey)
{
    // The digest of the bytes on storage, never of an in-memory rendering: whatever the writer
    // produced is what the next load will check.
    const std::string written = engine::FileUtils::getInstance()->getStringFromFile(path);
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey(digestKey, md5(written));
    settings->flush();
}

void DataGameStorage::saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr)
{
    const std::string path = fullPath(kBlockFileName);
    engine::log::debug(kTag, "hhh saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr) fullPath %s ",
                       path.c_str());
    ValueVector list;
    for (const DataBlockUI* record : arr) {
        if (record == nullptr) {
            engine::log::warn(kTag, "skipped an empty block record in the save of %s", kBlockFileName);
            continue;
        }
        ValueMap fields;
        fields["blockType"] = Value(record->blockType);
        fields["colorType"] = Value(record->colorType);
        fields["posIndex"] = Value(record->posIndex);
        fields["x"] = Value(record->x);
        fields["y"] = Value(record->y);
        fields["rotation"] = Value(record->rotation);
        list.emplace_back(std::move(fields));
    }
    writeList(path, kBlockRootKey, std::move(list));
    storeDigestOf(path, kBlockDigestKey);
}

void DataGameStorage::saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr)
{
    const std::string path = fullPath(kTileFileName);
    ValueVector list;
    for (const DataTitleUp* record : arr) {
        if (record == nullptr) {
            engine::log::warn(kTag, "skipped an empty tile record in the save of %s", kTileFileName);
            continue;
        }
        ValueMap fields;
        fields["colorType"] = Value(record->colorType);
        fields["hasColClear"] = Value(record->hasColClear);
        fields["hasRowClear"] = Value(record->hasRowClear);
        fields["stage"] = Value(record->stage);
        fields["posInBoardX"] = Value(record->posInBoardX);
        fields["posInBoardY"] = Value(record->posInBoardY);
        list.emplace_back(std::move(fields));
    }
    writeList(path, kTileRootKey, std::move(list));
    storeDigestOf(path, kTileDigestKey);
}

bool DataGameStorage::loadDataBlockUIFromFile()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = fullPath(kBlockFileName);
    if (!files->isFileExist(path)) {
        return false;
    }
    // The text that matched the digest is the text parsed, so a file replaced between two reads
    // cannot slip through.
    const std::string text = files->getStringFromFile(path);
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kBlockDigestKey, "");
    if (stored != md5(text)) {
        return false;
    }
    const Value document = engine::plist::parse(text);
    const ValueVector* list = listUnder(document, kBlockRootKey);
    if (list == nullptr) {
        return false;
    }
    std::vector<std::unique_ptr<DataBlockUI>> loaded;
    loaded.reserve(list->size());
    for (const Value& element : *list) {
        const ValueMap& fields = element.asValueMap();
        loaded.push_back(std::make_unique<DataBlockUI>(
            readInt(fields, "blockType"), readInt(fields, "colorType"), readInt(fields, "posIndex"),
            readTruncated(fields, "x"), readTruncated(fields, "y"), readTruncated(fields, "rotation")));
    }
    _blocks = std::move(loaded);
    return true;
}

bool DataGameStorage::loadDataTileUpFromFile()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = fullPath(kTileFileName);
    if (!files->isFileExist(path)) {
        return false;
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        return false;
    }
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kTileDigestKey, "");
    if (stored.empty() || stored != md5(text)) {
        return false;
    }
    const Value document = engine::plist::parse(text);
    const ValueVector* list = listUnder(document, kTileRootKey);
    if (list == nullptr) {
        return false;
    }
    std::vector<std::unique_ptr<DataTitleUp>> loaded;
    loaded.reserve(list->size());
    for (const Value& element : *list) {
        const ValueMap& fields = element.asValueMap();
        loaded.push_back(std::make_unique<DataTitleUp>(
            readInt(fields, "colorType"), readBool(fields, "hasColClear"), readBool(fields, "hasRowClear"),
            readInt(fields, "stage"), readTruncated(fields, "posInBoardX"),
            readTruncated(fields, "posInBoardY")));
    }
    _tiles = std::move(loaded);
    return true;
}

void DataGameStorage::clearLocal()
{
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey(kBlockDigestKey, "");
    settings->setStringForKey(kTileDigestKey, "");
}

std::vector<DataBlockUI*> DataGameStorage::getBlocks() const
{
    std::vector<DataBlockUI*> records;
    for (const auto& record : _blocks) {
        records.push_back(record.get());
    }
    return records;
}

std::vector<DataTitleUp*> DataGameStorage::getTiles() const
{
    std::vector<DataTitleUp*> records;
    for (const auto& record : _tiles) {
        records.push_back(record.get());
    }
    return records;
}
