#pragma once

#include <random>

// The one random source of the content reads: the filler queries' random()
// and the shuffle of letter pools both draw from it, so seeding it makes a
// pool repeatable. Seeded from the system at first use.
std::mt19937_64& contentRandom();
