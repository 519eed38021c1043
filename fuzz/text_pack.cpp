// The text pack (an XML file of <text value="..."/> elements) on any bytes, read as the game
// reads it at start, then every text asked for.
#include "FuzzSupport.h"

#include "storage/TextManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string pack = vexel_fuzz::dataDir() + "TextPack_Fuzz.xml";
    vexel_fuzz::writeDataFile("TextPack_Fuzz.xml", vexel_fuzz::asText(data, size));
    TextManager* texts = TextManager::getInstance();
    texts->loadAndParsePack(pack.c_str());
    for (int32_t id = -1; id < 40; ++id) {
        (void)texts->getString(id);
    }
    return 0;
}
