#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one source of randomness: a single generator, seeded once from the
// system unless a test seeds it.
class Random {
public:
    static void seed(uint32_t value);
    // lo to hi - 1; lo when hi <= lo.
    static int uniformInt(int lo, int hi);
    // [0, 1)
    static double uniformReal();
    static std::mt19937& generator();
};

}  // namespace engine
