#pragma once

#include "data/ContentRecords.h"

// The puzzles cannot show content that breaks these rules, so the reads log
// it when they meet it: an idiom that does not split at "|" into four
// characters, and two idioms of a level that put different characters on
// one cell. Each returns the number of faults logged.
int logUnplayableChengyuLevel(int level, const ChengyuLevelItemList& items);
int logUnplayableCaiLevel(const ChengyucaiLevelInfo& info);
