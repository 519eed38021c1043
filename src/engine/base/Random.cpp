#include "engine/base/Random.h"

#include "engine/base/Log.h"

#include <cstdlib>

namespace engine::random {

namespace {

std::function<int()>& cSource()
{
    static std::function<int()> source;
    return source;
}

} // namespace

void seedC(unsigned int seed)
{
    std::srand(seed);
}

int nextC()
{
    const auto& source = cSource();
    return source ? source() : std::rand();
}

void setCSource(std::function<int()> source)
{
    cSource() = std::move(source);
}

std::mt19937& shuffleGenerator()
{
    // Default-constructed: the standard seed 5489, never reseeded.
    static std::mt19937 generator;
    return generator;
}

uint32_t uniformShuffleDraw(uint32_t low, uint32_t high)
{
    if (low > high) {
        log::error("random", "uniformShuffleDraw(%u, %u): empty range, returning %u", low, high, low);
        return low;
    }
    std::mt19937& generator = shuffleGenerator();
    const uint64_t count = static_cast<uint64_t>(high - low) + 1;
    constexpr uint64_t kSpan = uint64_t{1} << 32; // MT19937 yields 32-bit words
    if (count == kSpan) {
        return static_cast<uint32_t>(generator());
    }
    // Reject the top partial bucket so every value is equally likely; the mapping is ours, so the
    // deal order is the same with every standard library.
    const uint64_t usable = kSpan - kSpan % count;
    uint64_t value = 0;
    do {
        value = generator();
    } while (value >= usable);
    return low + static_cast<uint32_t>(value % count);
}

} // namespace engine::random
