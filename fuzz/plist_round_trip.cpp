// Save, load, save: whatever the reader made of the input must be written, read back and
// written again as the same bytes (the snapshot digests depend on it).
#include "FuzzSupport.h"

#include "engine/io/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    const engine::Value root = engine::plist::parse(vexel_fuzz::asText(data, size));
    if (root.isNull()) {
        return 0;
    }
    const std::string first = engine::plist::serialize(root);
    const engine::Value again = engine::plist::parse(first);
    if (again.isNull()) {
        vexel_fuzz::fail("a written property list does not read back");
    }
    if (engine::plist::serialize(again) != first) {
        vexel_fuzz::fail("a property list read back is written differently");
    }
    return 0;
}
