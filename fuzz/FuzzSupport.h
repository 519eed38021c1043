// What every fuzz target shares: a private writable directory for the process (removed at
// exit), silent logs, and small helpers for writing the input where the game reads its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexel_fuzz {

// Sets up the process once: a fresh writable directory, no log lines (bad input is the point).
// Returns the directory (absolute, ending in '/').
const std::string& dataDir();

// Replaces `name` in the writable directory with these bytes.
void writeDataFile(const std::string& name, const std::string& bytes);
void removeDataFile(const std::string& name);

inline std::string asText(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the run so that libFuzzer reports the input: a broken invariant is a finding.
[[noreturn]] void fail(const char* what);

} // namespace vexel_fuzz
