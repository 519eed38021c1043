// The MD5 message digest of RFC 1321, for the tamper checks of the snapshot files and the hash of
// the ad-click report. MD5 is not a defence against a deliberate forger; here it only has to
// notice a file changed outside the game and match what the click server computes.
//
//   MD5 digest;
//   digest.update(bytes, size);      // any number of times
//   digest.finalize().hexdigest();   // 32 lower-case hexadecimal digits
//
// A value type with no resources; after finalize() further updates are ignored (logged) until
// init() starts a new digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class MD5
{
public:
    MD5();
    // The digest of `text`, already finalised.
    explicit MD5(const std::string& text);

    void init();
    void update(const unsigned char* bytes, size_t length);
    void update(const char* bytes, size_t length);
    MD5& finalize();
    // Empty until finalize() ran.
    std::string hexdigest() const;

private:
    static constexpr size_t kBlockSize = 64; // MD5 works on 512-bit blocks

    void transform(const unsigned char* block);

    std::array<uint32_t, 4> _state{};
    std::array<unsigned char, kBlockSize> _buffer{};
    uint64_t _bitCount = 0; // message length so far, in bits, modulo 2^64
    std::array<unsigned char, 16> _digest{};
    bool _finalized = false;
};

// The digest of the whole text as 32 lower-case hexadecimal digits ("%02x" per byte).
std::string md5(const std::string& text);
