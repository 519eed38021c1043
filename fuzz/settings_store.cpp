// The settings file on any bytes: load (a damaged file is set aside and the defaults used),
// read, change a value, flush, and load again as a new process would. A value whose flush
// succeeded must come back.
#include "FuzzSupport.h"

#include "engine/io/UserDefault.h"

#include <filesystem>
#include <system_error>

namespace {

void clearDataDir()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(vexel_fuzz::dataDir(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    clearDataDir();
    vexel_fuzz::writeDataFile(engine::UserDefault::kFileName, vexel_fuzz::asText(data, size));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->reload();
    (void)store->getIntegerForKey("key_Vexel", 0);
    (void)store->getStringForKey("arrayBlockMD5", "");
    (void)store->getBoolForKey("KeepHideBanana", false);
    (void)store->getFloatForKey("volume", 1.0f);

    const int marker = static_cast<int>(size);
    store->setIntegerForKey("fuzz_marker", marker);
    const bool flushed = store->flush();
    store->reload();
    if (flushed && store->getIntegerForKey("fuzz_marker", -1) != marker) {
        vexel_fuzz::fail("a flushed setting did not survive a reload");
    }
    store->reload();
    return 0;
}
