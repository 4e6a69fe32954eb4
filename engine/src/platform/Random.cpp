/*
 * Draws numbers from one shared generator, randomly seeded at first use; calling seed makes the
 * sequence repeatable.
 */
#include "engine/platform/Random.h"

namespace engine {

std::mt19937& Random::generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

void Random::seed(uint32_t value) {
    generator().seed(value);
}

// hi is excluded: (0, 6) gives 0 to 5. An empty range returns lo without drawing.
int Random::uniformInt(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(generator());
}

double Random::uniformReal() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}

}  // namespace engine
