#include "storage/DataGameStorage.h"

#include "storage/MD5.h"
#include "storage/UserData.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessValue.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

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

// The outcome of the newest save of the game in progress that the writer finished, and the
// digests its commits left on disk. The digests belong to the writer's thread.
struct DataGameStorage::WriterReports
{
    std::mutex mutex;
    uint64_t lastFinished = 0;
    bool lastCounted = true;
    std::map<std::string, std::string, std::less<>> committedDigestOf; // by path
};

DataGameStorage* DataGameStorage::getInstance()
{
    // Never destroyed: the host may ask for a save while the process is going down.
    return engine::ProcessSingleton<DataGameStorage>::get();
}

DataGameStorage::DataGameStorage() : _reports(std::make_shared<WriterReports>())
{
    // The settings store (and through it the writer) is made first, so it outlives the storage.
    engine::UserDefault::getInstance();
    recoverInterruptedSave();
}

void DataGameStorage::beforeProcessReset()
{
    engine::DiskWriter::getInstance()->waitIdle();
}

std::string DataGameStorage::fullPath(const char* fileName)
{
    return engine::FileUtils::getInstance()->getWritablePath() + fileName;
}

void DataGameStorage::recoverInterruptedSave()
{
    engine::DiskWriter::getInstance()->waitIdle();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    for (const auto& [name, digestKey] :
         {std::pair{kBlockFileName, kBlockDigestKey}, {kTileFileName, kTileDigestKey}}) {
        files->removeStaleTemporaryFiles(fullPath(name));
        files->removeStaleTemporaryFiles(pendingPath(fullPath(name)));
        settle(fullPath(name), settings->getStringForKey(digestKey, ""));
    }
}

void DataGameStorage::settle(const std::string& path, const std::string& committedDigest)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string pending = pendingPath(path);
    if (!files->isFileExist(pending)) {
        return;
    }
    const auto current = files->getStringFromFileWithin(path, kMaxFileBytes);
    const auto next = files->getStringFromFileWithin(pending, kMaxFileBytes);
    const bool currentNamed = current && md5(*current) == committedDigest;
    const bool nextNamed = next && md5(*next) == committedDigest;
    // The save that wrote it was committed but killed before the file took its place. Should
    // the move fail, the pending file stays: it is the only copy of that save, and loads find it.
    if (!committedDigest.empty() && nextNamed && !currentNamed) {
        if (files->renameFile(pending, path)) {
            engine::log::info(kTag, "finished an interrupted save of %s", path.c_str());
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

DataGameStorage::Snapshot DataGameStorage::snapshotOf(const char* fileName, const char* digestKey,
                                                      const char* rootKey, ValueVector list)
{
    ValueMap root;
    root[rootKey] = Value(std::move(list));
    Snapshot snapshot{fullPath(fileName), digestKey, engine::plist::serialize(root), {}, {}};
    snapshot.digest = md5(snapshot.text);
    snapshot.previousDigest = engine::UserDefault::getInstance()->getStringForKey(digestKey, "");
    return snapshot;
}

void DataGameStorage::handOver(std::vector<Snapshot> files, UserData* scores)
{
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    engine::UserDefault::Commit commit;
    for (const Snapshot& file : files) {
        settings->setStringForKey(file.digestKey, file.digest);
        commit.keys.emplace_back(file.digestKey);
        commit.files.push_back(file.path);
        commit.files.push_back(pendingPath(file.path));
    }
    // The score of the game in progress belongs to the board beside it: it goes in with the
    // digests, and back out with them. The best score is not touched.
    if (scores != nullptr) {
        scores->saveCurrentScore();
        commit.keys.insert(commit.keys.end(), kCurrentScoreKeys.begin(), kCurrentScoreKeys.end());
    }
    const bool wholeGame = scores != nullptr;
    const uint64_t number = wholeGame ? ++_lastHandedOver : 0;
    auto save = std::make_shared<PendingSave>(PendingSave{std::move(files)});
    commit.writeFiles = [save, reports = _reports] { return writePendingFiles(*save, *reports); };
    commit.finish = [save, reports = _reports, number](bool counted) {
        finishCommit(*save, *reports, counted);
        if (number != 0) {
            const std::lock_guard lock(reports->mutex);
            reports->lastFinished = number;
            reports->lastCounted = counted;
        }
    };
    // The one moment the save counts: the digests that name the new files reach the disk with
    // the score records in a single replacement of the settings file.
    settings->commitInBackground(std::move(commit));
}

bool DataGameStorage::writePendingFiles(PendingSave& save, WriterReports& reports)
{
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    std::vector<std::string> written;
    const auto abandon = [&written] {
        for (const std::string& pending : written) {
            removePending(pending);
        }
        return false;
    };
    for (const Snapshot& file : save.files) {
        // An earlier save whose move failed left its pending file: it moves now, or goes when
        // nothing names it.
        const auto known = reports.committedDigestOf.find(file.path);
        settle(file.path, known != reports.committedDigestOf.end() ? known->second : file.previousDigest);
        const std::string pending = pendingPath(file.path);
        // Still there after the tidying, it holds the committed save: never overwrite it.
        if (fileUtils->isFileExist(pending)) {
            engine::log::warn(kTag, "%s still holds the last save; not saving over it", pending.c_str());
            return abandon();
        }
        // The folder is synced once, after the settings that name these files are in place.
        if (!fileUtils->writeStringToFile(file.text, pending, engine::FileUtils::FolderSync::Later)) {
            engine::log::warn(kTag, "could not write %s; the previous save stands", pending.c_str());
            return abandon();
        }
        written.push_back(pending);
        // The bytes on storage must be the ones the digest names: whatever the disk kept is what
        // the next load will check.
        if (md5(fileUtils->getStringFromFile(pending)) != file.digest) {
            engine::log::warn(kTag, "could not read back %s as written; the previous save stands",
                              pending.c_str());
            return abandon();
        }
    }
    save.written = true;
    return true;
}

void DataGameStorage::finishCommit(const PendingSave& save, WriterReports& reports, bool counted)
{
    engine::FileUtils* fileUtils = engine::FileUtils::getInstance();
    if (!counted && save.written) {
        // The settings could not be written: the pending files name nothing.
        for (const Snapshot& file : save.files) {
            removePending(pendingPath(file.path));
        }
        engine::log::warn(kTag, "could not store the digests of the snapshot; the previous save stands");
    }
    if (!counted) {
        return;
    }
    for (const Snapshot& file : save.files) {
        const std::string pending = pendingPath(file.path);
        reports.committedDigestOf[file.path] = file.digest;
        // Should this fail, the pending file still carries the committed save: loads find it
        // by its digest and the next save or start moves it into place.
        // Not synced: should a power cut undo the move, the pending file is still named by
        // the digest, and the next start moves it again.
        if (!fileUtils->renameFile(pending, file.path, engine::FileUtils::FolderSync::Later)) {
            engine::log::warn(kTag, "could not move the new %s into place; kept beside it",
                              file.path.c_str());
        }
    }
}

void DataGameStorage::takeInReports()
{
    const std::lock_guard lock(_reports->mutex);
    if (_reports->lastFinished == _lastTakenIn) {
        return;
    }
    _lastTakenIn = _reports->lastFinished;
    if (_lastTakenIn > _discardedUpTo) {
        _lastSaveFailed = !_reports->lastCounted;
    }
}

bool DataGameStorage::lastSaveFailed()
{
    takeInReports();
    return _lastSaveFailed;
}

bool DataGameStorage::finishSaves()
{
    engine::DiskWriter::getInstance()->waitIdle();
    return !lastSaveFailed();
}

void DataGameStorage::saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr)
{
    const std::string path = fullPath(kBlockFileName);
    engine::log::debug(kTag, "hhh saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr) fullPath %s ",
                       path.c_str());
    std::vector<Snapshot> files;
    files.push_back(snapshotOf(kBlockFileName, kBlockDigestKey, kBlockRootKey,
                               blockList(copiesOf(arr, kBlockFileName, "block"))));
    handOver(std::move(files), nullptr);
    engine::DiskWriter::getInstance()->waitIdle(); // a failure is logged; the previous save stands
}

void DataGameStorage::saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr)
{
    std::vector<Snapshot> files;
    files.push_back(snapshotOf(kTileFileName, kTileDigestKey, kTileRootKey,
                               tileList(copiesOf(arr, kTileFileName, "tile"))));
    handOver(std::move(files), nullptr);
    engine::DiskWriter::getInstance()->waitIdle(); // a failure is logged; the previous save stands
}

void DataGameStorage::handOverGameInProgress(const std::vector<DataBlockUI>& blocks,
                                             const std::vector<DataTitleUp>& tiles, UserData& scores)
{
    std::vector<Snapshot> files;
    files.push_back(snapshotOf(kBlockFileName, kBlockDigestKey, kBlockRootKey, blockList(blocks)));
    files.push_back(snapshotOf(kTileFileName, kTileDigestKey, kTileRootKey, tileList(tiles)));
    // The settings name these very texts, with this score, and no save of them failed: the
    // moment is on disk already, or on its way.
    const bool alreadySaved = !lastSaveFailed() && files[0].digest == files[0].previousDigest &&
                              files[1].digest == files[1].previousDigest &&
                              scores.getSavedCurrentScore() == scores.getScore();
    if (!alreadySaved) {
        handOver(std::move(files), &scores);
    }
}

bool DataGameStorage::saveGameInProgress(const std::vector<DataBlockUI>& blocks,
                                         const std::vector<DataTitleUp>& tiles, UserData& scores)
{
    // What is on its way lands first, so that the comparison is with what is on disk.
    static_cast<void>(finishSaves());
    handOverGameInProgress(blocks, tiles, scores);
    return finishSaves();
}

bool DataGameStorage::loadDataBlockUIFromFile()
{
    static_cast<void>(finishSaves()); // reads what the saves handed over wrote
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
    static_cast<void>(finishSaves()); // reads what the saves handed over wrote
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
    // A discarded game has nothing left to save, whatever becomes of the saves on their way.
    _lastSaveFailed = false;
    _discardedUpTo = _lastHandedOver;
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
