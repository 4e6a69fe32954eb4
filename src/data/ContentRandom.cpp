/*
 * Holds one lazily seeded 64-bit Mersenne Twister, handed out by reference.
 */
#include "data/ContentRandom.h"

std::mt19937_64& contentRandom() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}
