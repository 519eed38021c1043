// The snapshot files (blocks and tiles) with a digest that matches their bytes, so that the
// parser and the record checks behind it are reached, and with a stale digest, which must be
// refused whatever the bytes. The first byte chooses the file and the digest.
#include "FuzzSupport.h"

#include "engine/io/UserDefault.h"
#include "storage/DataGameStorage.h"
#include "storage/MD5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    if (size == 0) {
        return 0;
    }
    const bool tiles = (data[0] & 1) != 0;
    const bool stale = (data[0] & 2) != 0;
    const std::string bytes = vexel_fuzz::asText(data + 1, size - 1);
    const char* file = tiles ? DataGameStorage::kTileFileName : DataGameStorage::kBlockFileName;
    const char* digestKey = tiles ? DataGameStorage::kTileDigestKey : DataGameStorage::kBlockDigestKey;
    vexel_fuzz::writeDataFile(file, bytes);
    engine::UserDefault::getInstance()->setStringForKey(digestKey, md5(stale ? bytes + "stale" : bytes));

    DataGameStorage* storage = DataGameStorage::getInstance();
    const bool loaded = tiles ? storage->loadDataTileUpFromFile() : storage->loadDataBlockUIFromFile();
    if (loaded && stale) {
        vexel_fuzz::fail("a snapshot with a stale digest was loaded");
    }
    if (loaded && tiles) {
        for (const DataTitleUp* tile : storage->getTiles()) {
            (void)tile->colorType;
        }
    } else if (loaded) {
        for (const DataBlockUI* block : storage->getBlocks()) {
            (void)block->blockType;
        }
    }
    return 0;
}
