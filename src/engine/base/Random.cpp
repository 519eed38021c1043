#include "engine/base/Random.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"

#include <cstdlib>

namespace engine::random {

namespace {

// Process-wide, made by the first use of either generator: the reset brings back rand() as a new
// process has it (seeded with 1), and the shuffle generator at its standard seed.
struct Generators
{
    ~Generators() { std::srand(1); }

    std::function<int()> cSource;
    // Default-constructed: the standard seed 5489, never reseeded.
    std::mt19937 shuffle;
};

Generators& generators()
{
    return *ProcessSingleton<Generators>::get();
}

} // namespace

void seedC(unsigned int seed)
{
    generators();
    std::srand(seed);
}

int nextC()
{
    const auto& source = generators().cSource;
    return source ? source() : std::rand();
}

void setCSource(std::function<int()> source)
{
    generators().cSource = std::move(source);
}

std::mt19937& shuffleGenerator()
{
    return generators().shuffle;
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
