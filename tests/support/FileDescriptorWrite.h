// Writes a whole buffer to a pipe or file descriptor, as the tests' child processes report to
// their parent: a short write or an interrupted one is carried on until every byte is out.
#pragma once

#include <cstddef>

namespace engine::test {

// False when the descriptor refuses a byte (closed pipe, error).
bool writeAll(int fd, const void* data, std::size_t size);

} // namespace engine::test
