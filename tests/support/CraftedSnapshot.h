// Snapshot files of any content, written into the writable directory with their correct
// digests and a saved current score, so that they pass the digest check and reach the restore
// exactly as a file the game wrote would.
//
//   engine::test::CraftedSnapshot snapshot;
//   snapshot.block("8", "5", "-455", "0", "0").block("1", "7", "nan", "0", "90");
//   snapshot.tile("3", "4", "4").tile("3", "4", "4");
//   snapshot.plant(120);
#pragma once

#include <string>

namespace engine::test {

class CraftedSnapshot
{
public:
    // One block dictionary; the values are the element texts ("nan", "1e7" pass as they stand).
    CraftedSnapshot& block(const std::string& blockType, const std::string& colorType, const std::string& x,
                           const std::string& y, const std::string& rotation);
    CraftedSnapshot& tile(const std::string& colorType, const std::string& posInBoardX,
                          const std::string& posInBoardY);
    // Any XML element as it stands, as an element of the block or the tile array.
    CraftedSnapshot& rawBlockElement(const std::string& xml);
    CraftedSnapshot& rawTileElement(const std::string& xml);

    std::string blockFileText() const;
    std::string tileFileText() const;
    // Writes both files and their digests, sets the saved current score and flushes the store.
    void plant(int score) const;
    // Only the files and their digests (flushed): the score records are left alone.
    void plantFiles() const;

    // The property-list text of a root dictionary holding `elements` under `rootKey`.
    static std::string fileText(const std::string& rootKey, const std::string& elements);
    // Writes `text` to `fileName` in the writable directory and stores its digest under `digestKey`.
    static void plantFile(const std::string& fileName, const std::string& digestKey, const std::string& text);

private:
    std::string _blocks;
    std::string _tiles;
};

} // namespace engine::test
