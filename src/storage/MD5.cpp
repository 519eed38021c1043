/*
 * Computes an MD5 digest piece by piece. update() cuts the input into 64-byte blocks, keeping an
 * unfinished one in the buffer, and transform() folds each block into the four state words.
 * finalize() sends the padding through that same update(), then stores the words as digest bytes
 * for hexdigest() to print. The bit count also tells how full the buffer is, so the two must stay
 * in step.
 */
#include "storage/MD5.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio> // Required for: snprintf()
#include <cstring>

namespace {

// Per-round shift amounts (RFC 1321, section 3.4).
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// T[i] = floor(2^32 * abs(sin(i + 1))), as tabulated in the RFC.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must lie between 1 and 31, since a shift by 32 is undefined; kShift holds 4 to 23.
constexpr uint32_t rotateLeft(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

// Shifts give the same word on any host byte order and need no alignment: bytes 01 02 03 04 become
// 0x04030201.
uint32_t readLittleEndian(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void writeLittleEndian(uint32_t value, unsigned char* p)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

} // namespace

MD5::MD5()
{
    init();
}

MD5::MD5(const std::string& text) : MD5()
{
    update(text.data(), text.size());
    finalize();
}

void MD5::init()
{
    _state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    _buffer.fill(0);
    _bitCount = 0;
    _digest.fill(0);
    _finalized = false;
}

void MD5::update(const char* bytes, size_t length)
{
    update(reinterpret_cast<const unsigned char*>(bytes), length);
}

void MD5::update(const unsigned char* bytes, size_t length)
{
    if (_finalized) {
        engine::log::warn("md5", "update after finalize ignored (%zu bytes); call init() first", length);
        return;
    }
    if (length == 0) {
        return;
    }
    // Read before the count grows: after 70 bytes, 6 are waiting in the buffer.
    size_t used = static_cast<size_t>((_bitCount / 8) % kBlockSize);
    _bitCount += static_cast<uint64_t>(length) * 8;

    size_t offset = 0;
    if (used > 0) {
        const size_t take = std::min(length, kBlockSize - used);
        std::memcpy(_buffer.data() + used, bytes, take);
        offset = take;
        used += take;
        if (used < kBlockSize) {
            return;
        }
        transform(_buffer.data());
    }
    for (; offset + kBlockSize <= length; offset += kBlockSize) {
        transform(bytes + offset);
    }
    // The 0 to 63 bytes left over start the buffer again; its older bytes are stale and get
    // overwritten before use.
    std::memcpy(_buffer.data(), bytes + offset, length - offset);
}

MD5& MD5::finalize()
{
    if (_finalized) {
        return *this;
    }
    // Padding: one 1 bit, zeros up to 56 bytes modulo 64, then the original length in bits.
    unsigned char lengthBytes[8];
    // The length is captured first, because the updates below add the padding to _bitCount.
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<unsigned char>(_bitCount >> (8 * i));
    }
    const size_t used = static_cast<size_t>((_bitCount / 8) % kBlockSize);
    // Gives 1 to 64 bytes, so the marker byte always fits. With 3 bytes used it is 53; with 60
    // used it is 60, spilling into a second block (60 + 60 + 8 = 128).
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    unsigned char padding[kBlockSize] = {0x80};
    const uint64_t savedCount = _bitCount;
    update(padding, padLength);
    update(lengthBytes, sizeof lengthBytes);
    _bitCount = savedCount;

    for (size_t i = 0; i < _state.size(); ++i) {
        writeLittleEndian(_state[i], _digest.data() + 4 * i);
    }
    // Set only after the padding went in, as update() ignores input once this is true.
    _finalized = true;
    return *this;
}

std::string MD5::hexdigest() const
{
    if (!_finalized) {
        return {};
    }
    std::string hex(32, '0');
    // Two digits and the terminating null that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < _digest.size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02x", _digest[i]);
        hex[2 * i] = pair[0];
        hex[2 * i + 1] = pair[1];
    }
    return hex;
}

void MD5::transform(const unsigned char* block)
{
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
        m[i] = readLittleEndian(block + 4 * i);
    }
    uint32_t a = _state[0];
    uint32_t b = _state[1];
    uint32_t c = _state[2];
    uint32_t d = _state[3];
    // Four rounds of 16 steps, each with its own mixing function and order of message words; in
    // the second, steps 16, 17 and 18 take words 1, 6 and 11.
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f = 0;
        uint32_t g = 0;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The sum wraps modulo 2^32, as the algorithm requires, thanks to the unsigned type.
        const uint32_t rotated = rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding to the former state, not replacing it, chains this block to those before.
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
}

std::string md5(const std::string& text)
{
    return MD5(text).hexdigest();
}
