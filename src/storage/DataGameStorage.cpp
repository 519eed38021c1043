#include "storage/DataGameStorage.h"

#include "storage/MD5.h"
#include "storage/UserData.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessValue.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr const char* kTag = "storage";
constexpr std::array<const char*, 3> kCurrentScoreKeys = {
    UserData::kKeyCurrentScore, UserData::kKeyCurrentScoreAddend, UserData::kKeyCurrentScoreSum};

// A pending file that stays makes the next save refuse to write over it, so one that cannot go
// is told; the next save tries again.
void removePending(const std::string& path)
{
    if (!engine::FileUtils::getInstance()->removeFile(path)) {
        engine::log::warn(kTag, "could not remove %s: %s", path.c_str(), std::strerror(errno));
    }
}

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

Value blockFields(const DataBlockUI& record)
{
    ValueMap fields;
    fields["blockType"] = Value(record.blockType);
    fields["colorType"] = Value(record.colorType);
    fields["posIndex"] = Value(record.posIndex);
    fields["x"] = Value(record.x);
    fields["y"] = Value(record.y);
    fields["rotation"] = Value(record.rotation);
    return Value(std::move(fields));
}

Value tileFields(const DataTitleUp& record)
{
    ValueMap fields;
    fields["colorType"] = Value(record.colorType);
    fields["hasColClear"] = Value(record.hasColClear);
    fields["hasRowClear"] = Value(record.hasRowClear);
    fields["stage"] = Value(record.stage);
    fields["posInBoardX"] = Value(record.posInBoardX);
    fields["posInBoardY"] = Value(record.posInBoardY);
    return Value(std::move(fields));
}

template <typename Record>
std::vector<Record> copiesOf(const std::vector<Record*>& records, const char* fileName, const char* what)
{
    std::vector<Record> copies;
    copies.reserve(records.size());
    for (const Record* record : records) {
        if (record == nullptr) {
            engine::log::warn(kTag, "skipped an empty %s record in the save of %s", what, fileName);
            continue;
        }
        copies.push_back(*record);
    }
    return copies;
}

ValueVector blockList(const std::vector<DataBlockUI>& records)
{
    ValueVector list;
    for (const DataBlockUI& record : records) {
        list.push_back(blockFields(record));
    }
    return list;
}

ValueVector tileList(const std::vector<DataTitleUp>& records)
{
    ValueVector list;
    for (const DataTitleUp& record : records) {
        list.push_back(tileFields(record));
    }
    return list;
}

std::string pendingPath(const std::string& path)
{
    return path + DataGameStorage::kPendingSuffix;
}

// The dictionaries of a loaded list; anything else in it is left out, with one line for all.
std::vector<const ValueMap*> dictionariesOf(const ValueVector& list, const char* fileName)
{
    std::vector<const ValueMap*> dictionaries;
    size_t skipped = 0;
    for (const Value& element : list) {
        if (element.getType() == Value::Type::Map) {
            dictionaries.push_back(&element.asValueMap());
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        engine::log::warn(kTag, "skipped %zu elements of %s that are not dictionaries", skipped, fileName);
    }
    return dictionaries;
}

} // namespace

DataGameStorage* DataGameStorage::getInstance()
{
    // Never destroyed: the host may ask for a save while the process is going down.
    return engine::ProcessSingleton<DataGameStorage>::get();
}

DataGameStorage::DataGameStorage()
{
    recoverInterruptedSave();
}

std::string DataGameStorage::fullPath(const char* fileName)
{
    return engine::FileUtils::getInstance()->getWritablePath() + fileName;
}

void DataGameStorage::recoverInterruptedSave()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const char* name : {kBlockFileName, kTileFileName}) {
        files->removeStaleTemporaryFiles(fullPath(name));
        files->removeStaleTemporaryFiles(pendingPath(fullPath(name)));
    }
    settle(kBlockFileName, kBlockDigestKey);
    settle(kTileFileName, kTileDigestKey);
}

void DataGameStorage::settle(const char* fileName, const char* digestKey)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = fullPath(fileName);
    const std::string pending = pendingPath(path);
    if (!files->isFileExist(pending)) {
        return;
    }
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(digestKey, "");
    const auto current = files->getStringFromFileWithin(path, kMaxFileBytes);
    const auto next = files->getStringFromFileWithin(pending, kMaxFileBytes);
    const bool currentNamed = current && md5(*current) == stored;
    const bool nextNamed = next && md5(*next) == stored;
    // The save that wrote it was committed but killed before the file took its place. Should
    // the move fail, the pending file stays: it is the only copy of that save, and loads find it.
    if (!stored.empty() && nextNamed && !currentNamed) {
        if (files->renameFile(pending, path)) {
            engine::log::info(kTag, "finished an interrupted save of %s", fileName);
        } else {
            engine::log::warn(kTag, "could not move %s into place; loading it from beside", pending.c_str());
        }
        return;
    }
    removePending(pending);
}

std::optional<std::string> DataGameStorage::textNamedByDigest(const char* fileName, const char* digestKey)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(digestKey, "");
    const std::string path = fullPath(fileName);
    for (const std::string& candidate : {path, pendingPath(path)}) {
        if (!files->isFileExist(candidate)) {
            continue;
        }
        // The size is checked before anything is read: a huge file is refused as a damaged one.
        const std::optional<std::string> text = files->getStringFromFileWithin(candidate, kMaxFileBytes);
        if (!text) {
            // Both halves are loaded at the board and again at the tray: one line for one file.
            static engine::ProcessValue<std::string> lastRefused;
            if (lastRefused.get() != candidate + stored) {
                lastRefused = candidate + stored;
                engine::log::warn(kTag, "refused %s: larger than %zu bytes", candidate.c_str(),
                                  kMaxFileBytes);
            }
            continue;
        }
        // The text that matched the digest is the text parsed, so a file replaced between two
        // reads cannot slip through.
        if (!text->empty() && md5(*text) == stored) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<DataGameStorage::PendingFile> DataGameStorage::writePending(const char* fileName,
                                                                          const char* digestKey,
                                                                          const char* rootKey,
                                                                          ValueVector list)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string pending = pendingPath(fullPath(fileName));
    // Still there after the tidying, it holds the committed save: never overwrite it.
    if (files->isFileExist(pending)) {
        engine::log::warn(kTag, "%s still holds the last save; not saving over it", pending.c_str());
        return std::nullopt;
    }
    ValueMap root;
    root[rootKey] = Value(std::move(list));
    // The folder is synced once for all pending files, just before the commit.
    if (!files->writeStringToFile(engine::plist::serialize(root), pending,
                                  engine::FileUtils::FolderSync::Later)) {
        engine::log::warn(kTag, "could not write %s; the previous save stands", pending.c_str());
        return std::nullopt;
    }
    // The digest of the bytes on storage, never of an in-memory rendering: whatever the writer
    // produced is what the next load will check.
    const std::string written = files->getStringFromFile(pending);
    if (written.empty()) {
        engine::log::warn(kTag, "could not read back %s; the previous save stands", pending.c_str());
        removePending(pending);
        return std::nullopt;
    }
    return PendingFile{fileName, digestKey, md5(written)};
}

bool DataGameStorage::commit(const std::vector<PendingFile>& pending, UserData* scores)
{
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The pending files' names are on disk before any digest names them.
    files->syncDirectoryOf(fullPath(pending.front().fileName));
    std::vector<std::string> previous;
    for (const PendingFile& file : pending) {
        previous.push_back(settings->getStringForKey(file.digestKey, ""));
        settings->setStringForKey(file.digestKey, file.digest);
    }
    // The score of the game in progress belongs to the board beside it: it goes in with the
    // digests, and back out with them. The best score is not touched.
    std::array<std::string, kCurrentScoreKeys.size()> previousScore;
    if (scores != nullptr) {
        for (size_t i = 0; i < kCurrentScoreKeys.size(); ++i) {
            previousScore[i] = settings->getStringForKey(kCurrentScoreKeys[i], "");
        }
        scores->saveCurrentScore();
    }
    // The one moment the save counts: the digests that name the new files reach the disk with
    // the score records in a single replacement of the settings file.
    if (!settings->flush()) {
        for (size_t i = 0; i < pending.size(); ++i) {
            settings->setStringForKey(pending[i].digestKey, previous[i]);
            removePending(pendingPath(fullPath(pending[i].fileName)));
        }
        if (scores != nullptr) {
            for (size_t i = 0; i < kCurrentScoreKeys.size(); ++i) {
                // Never written empty (an encoding has eight characters a digit): empty was absent.
                if (previousScore[i].empty()) {
                    settings->deleteValueForKey(kCurrentScoreKeys[i]);
                } else {
                    settings->setStringForKey(kCurrentScoreKeys[i], previousScore[i]);
                }
            }
        }
        engine::log::warn(kTag, "could not store the digests of the snapshot; the previous save stands");
        return false;
    }
    for (const PendingFile& file : pending) {
        const std::string path = fullPath(file.fileName);
        // Should this fail, the pending file still carries the committed save: loads find it
        // by its digest and the next start moves it into place.
        // Not synced: should a power cut undo the move, the pending file is still named by
        // the digest, and the next start moves it again.
        if (!files->renameFile(pendingPath(path), path, engine::FileUtils::FolderSync::Later)) {
            engine::log::warn(kTag, "could not move the new %s into place; kept beside it", file.fileName);
        }
    }
    return true;
}

void DataGameStorage::saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr)
{
    const std::string path = fullPath(kBlockFileName);
    engine::log::debug(kTag, "hhh saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr) fullPath %s ",
                       path.c_str());
    recoverInterruptedSave();
    const auto pending = writePending(kBlockFileName, kBlockDigestKey, kBlockRootKey,
                                      blockList(copiesOf(arr, kBlockFileName, "block")));
    if (pending) {
        static_cast<void>(commit({*pending})); // logged there; the previous save stands
    }
}

void DataGameStorage::saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr)
{
    recoverInterruptedSave();
    const auto pending = writePending(kTileFileName, kTileDigestKey, kTileRootKey,
                                      tileList(copiesOf(arr, kTileFileName, "tile")));
    if (pending) {
        static_cast<void>(commit({*pending})); // logged there; the previous save stands
    }
}

bool DataGameStorage::saveGameInProgress(const std::vector<DataBlockUI>& blocks,
                                         const std::vector<DataTitleUp>& tiles, UserData& scores)
{
    recoverInterruptedSave();
    _lastSaveFailed = true;
    const auto blockFile = writePending(kBlockFileName, kBlockDigestKey, kBlockRootKey, blockList(blocks));
    if (!blockFile) {
        return false;
    }
    const auto tileFile = writePending(kTileFileName, kTileDigestKey, kTileRootKey, tileList(tiles));
    if (!tileFile) {
        removePending(pendingPath(fullPath(kBlockFileName)));
        return false;
    }
    _lastSaveFailed = !commit({*blockFile, *tileFile}, &scores);
    return !_lastSaveFailed;
}

bool DataGameStorage::loadDataBlockUIFromFile()
{
    const std::optional<std::string> text = textNamedByDigest(kBlockFileName, kBlockDigestKey);
    if (!text) {
        return false;
    }
    const Value document = engine::plist::parse(*text);
    const ValueVector* list = listUnder(document, kBlockRootKey);
    if (list == nullptr) {
        return false;
    }
    std::vector<std::unique_ptr<DataBlockUI>> loaded;
    for (const ValueMap* fields : dictionariesOf(*list, kBlockFileName)) {
        loaded.push_back(std::make_unique<DataBlockUI>(
            readInt(*fields, "blockType"), readInt(*fields, "colorType"), readInt(*fields, "posIndex"),
            readTruncated(*fields, "x"), readTruncated(*fields, "y"), readTruncated(*fields, "rotation")));
    }
    _blocks = std::move(loaded);
    return true;
}

bool DataGameStorage::loadDataTileUpFromFile()
{
    const std::optional<std::string> text = textNamedByDigest(kTileFileName, kTileDigestKey);
    if (!text) {
        return false;
    }
    const Value document = engine::plist::parse(*text);
    const ValueVector* list = listUnder(document, kTileRootKey);
    if (list == nullptr) {
        return false;
    }
    std::vector<std::unique_ptr<DataTitleUp>> loaded;
    for (const ValueMap* fields : dictionariesOf(*list, kTileFileName)) {
        loaded.push_back(std::make_unique<DataTitleUp>(
            readInt(*fields, "colorType"), readBool(*fields, "hasColClear"), readBool(*fields, "hasRowClear"),
            readInt(*fields, "stage"), readTruncated(*fields, "posInBoardX"),
            readTruncated(*fields, "posInBoardY")));
    }
    _tiles = std::move(loaded);
    return true;
}

void DataGameStorage::clearLocal()
{
    // A discarded game has nothing left to save.
    _lastSaveFailed = false;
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
