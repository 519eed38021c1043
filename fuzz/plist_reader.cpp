// The property-list reader on any bytes: every file the game reads (settings, snapshots,
// configuration, atlases) goes through it.
#include "FuzzSupport.h"

#include "engine/io/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    const engine::Value root = engine::plist::parse(vexel_fuzz::asText(data, size));
    (void)root.getType();
    return 0;
}
