// The two random sources of the game.
//
// - The C generator (srand/rand), seeded once at launch: block colours and rotations, the
//   continue, the score-record addends and the snow. Values 0 to 2^31 - 1.
// - The shuffle generator: MT19937 with its standard default seed (5489), made on first use and
//   never reseeded, so the order of shuffles repeats from launch to launch.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace engine::random {

void seedC(unsigned int seed);
// The next value of the C generator (or of the replacement a test installed).
int nextC();
// Replaces the C generator for tests; an empty function restores rand().
void setCSource(std::function<int()> source);

std::mt19937& shuffleGenerator();

// A uniform integer in [low, high] drawn from the shuffle generator.
uint32_t uniformShuffleDraw(uint32_t low, uint32_t high);

// Forward Fisher-Yates: for each position but the last, swap it with a position drawn
// uniformly from itself to the last.
template <typename T> void shuffle(std::vector<T>& items)
{
    if (items.size() < 2) {
        return;
    }
    const uint32_t last = static_cast<uint32_t>(items.size() - 1);
    for (uint32_t i = 0; i < last; ++i) {
        const uint32_t j = uniformShuffleDraw(i, last);
        if (j != i) {
            std::swap(items[i], items[j]);
        }
    }
}

} // namespace engine::random
