/*
 * Builds the complete file image in memory, compares it with what is on disk and writes only when
 * they differ. Composing it first is what makes that comparison possible.
 */
#include "sound_synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace synth {

namespace {

// Emits the low byte first by shifting, so the result does not depend on the machine's byte order.
void put16(std::vector<char>& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put32(std::vector<char>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters without a terminator, which is why "fmt " carries a trailing
// space.
void tag(std::vector<char>& out, const char* fourCC)
{
    out.insert(out.end(), fourCC, fourCC + 4);
}

} // namespace

bool WavWriter::write(const std::string& path, const std::vector<float>& samples, int channels, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    tag(bytes, "RIFF");
    // Counts everything after this field: 1000 samples give 2000 data bytes, 2036 here and a
    // 2044-byte file.
    put32(bytes, 36 + dataBytes);
    tag(bytes, "WAVE");
    tag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1); // PCM
    put16(bytes, static_cast<uint32_t>(channels));
    put32(bytes, static_cast<uint32_t>(rate));
    put32(bytes, static_cast<uint32_t>(rate * channels * 2));
    put16(bytes, static_cast<uint32_t>(channels * 2));
    put16(bytes, 16);
    tag(bytes, "data");
    put32(bytes, dataBytes);
    for (float s : samples) {
        // Scaling by 32767 keeps both ends in range: -1 becomes -32767, and the clamp stops louder
        // samples from wrapping.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff);
    }

    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            const std::vector<char> existing((std::istreambuf_iterator<char>(old)),
                                             std::istreambuf_iterator<char>());
            if (existing == bytes) {
                return true;
            }
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the check below also catches errors in the final write.
    out.close();
    if (!out) {
        std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace synth
