/*
 * Builds the block and tile snapshot files as text and plants them where the game looks for them.
 * The element calls append to one string for each file, and the text functions wrap that string in
 * a property list. Planting writes the file to the writable directory and its MD5 digest to
 * UserDefault, and the flush comes last so that it covers each value set before it.
 */
#include "support/CraftedSnapshot.h"

#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/MD5.h"
#include "storage/UserData.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Nothing is escaped or checked, so malformed numbers reach the file unchanged. With "x", "real"
// and "nan" it gives the key x followed by a real element holding nan.
std::string entry(const std::string& key, const std::string& element, const std::string& text)
{
    return "<key>" + key + "</key><" + element + ">" + text + "</" + element + ">";
}

} // namespace

CraftedSnapshot& CraftedSnapshot::block(const std::string& blockType, const std::string& colorType,
                                        const std::string& x, const std::string& y,
                                        const std::string& rotation)
{
    // posIndex is fixed at 0; the caller chooses the other values.
    return rawBlockElement("<dict>" + entry("blockType", "integer", blockType) +
                           entry("colorType", "integer", colorType) + entry("posIndex", "integer", "0") +
                           entry("x", "real", x) + entry("y", "real", y) +
                           entry("rotation", "real", rotation) + "</dict>");
}

CraftedSnapshot& CraftedSnapshot::tile(const std::string& colorType, const std::string& posInBoardX,
                                       const std::string& posInBoardY)
{
    // Both clear flags are false and the stage is 0, so a test that needs other values passes its
    // own dictionary to rawTileElement.
    return rawTileElement("<dict>" + entry("colorType", "integer", colorType) +
                          "<key>hasColClear</key><false/><key>hasRowClear</key><false/>" +
                          entry("stage", "integer", "0") + entry("posInBoardX", "real", posInBoardX) +
                          entry("posInBoardY", "real", posInBoardY) + "</dict>");
}

// Elements keep the order of the calls, and returning the object lets calls be chained.
CraftedSnapshot& CraftedSnapshot::rawBlockElement(const std::string& xml)
{
    _blocks += xml + "\n";
    return *this;
}

CraftedSnapshot& CraftedSnapshot::rawTileElement(const std::string& xml)
{
    _tiles += xml + "\n";
    return *this;
}

std::string CraftedSnapshot::fileText(const std::string& rootKey, const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>" +
           rootKey + "</key>\n<array>\n" + elements + "</array>\n</dict>\n</plist>\n";
}

std::string CraftedSnapshot::blockFileText() const
{
    return fileText(DataGameStorage::kBlockRootKey, _blocks);
}

std::string CraftedSnapshot::tileFileText() const
{
    return fileText(DataGameStorage::kTileRootKey, _tiles);
}

// The digest is taken from the same string that is written, so the two match whatever the content
// is. If the write fails, the assertion returns before a digest is stored.
void CraftedSnapshot::plantFile(const std::string& fileName, const std::string& digestKey,
                                const std::string& text)
{
    const std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, path)) << path;
    UserDefault::getInstance()->setStringForKey(digestKey, md5(text));
}

void CraftedSnapshot::plantFiles() const
{
    plantFile(DataGameStorage::kBlockFileName, DataGameStorage::kBlockDigestKey, blockFileText());
    plantFile(DataGameStorage::kTileFileName, DataGameStorage::kTileDigestKey, tileFileText());
    ASSERT_TRUE(UserDefault::getInstance()->flush());
}

void CraftedSnapshot::plant(int score) const
{
    plantFile(DataGameStorage::kBlockFileName, DataGameStorage::kBlockDigestKey, blockFileText());
    plantFile(DataGameStorage::kTileFileName, DataGameStorage::kTileDigestKey, tileFileText());
    UserData* user = GameData::getInstance()->getUserData();
    // saveCurrentScore stores the score held by the user data, so it has to be set first. A score
    // above the best also becomes the stored best, which plantFiles avoids.
    user->setScore(score);
    user->saveCurrentScore();
    ASSERT_TRUE(UserDefault::getInstance()->flush());
}

} // namespace engine::test
