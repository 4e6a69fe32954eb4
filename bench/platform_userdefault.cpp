// Latency of the key-value store as the game uses it: one write followed by
// a flush, and a read. Each operation is timed on its own; the counters give
// the median and the 99th percentile in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The old instance is destroyed and the writable path set before getInstance is called, so the new
// store starts with the temporary folder in place. Reordering these calls could let one benchmark
// work on another's data.
engine::UserDefault* freshStore(testsupport::TempDir& dir) {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    auto* store = engine::UserDefault::getInstance();
    for (int i = 0; i < 60; ++i) store->setIntegerForKey("someKeyName_" + std::to_string(i), i);
    return store;
}

// Sorts the caller's samples in place and picks by index: with 200 samples the median is element
// 100 and the 99th percentile element 198. The early return keeps an empty run from indexing into
// nothing.
void report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

template <typename Op>
void timed(benchmark::State& state, Op op) {
    std::vector<double> micros;
    // Room for 65,536 samples keeps the vector from growing during shorter runs. A later growth
    // falls outside the sample, since the end time is read before push_back starts.
    micros.reserve(1 << 16);
    for (auto _ : state) {
        auto start = Clock::now();
        op();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, micros);
}

void BM_UserDefault_SetIntegerAndFlush(benchmark::State& state) {
    testsupport::TempDir dir;
    auto* store = freshStore(dir);
    // The counter rises before each write, so no write repeats the value stored just before it.
    int32_t coins = 0;
    timed(state, [&] {
        store->setIntegerForKey("userGoldCoin", ++coins);
        store->flush();
    });
    // The store is destroyed while dir is still in scope, so it never outlives its folder.
    engine::UserDefault::destroyInstance();
}

void BM_UserDefault_SetStringAndFlush(benchmark::State& state) {
    testsupport::TempDir dir;
    auto* store = freshStore(dir);
    int n = 0;
    timed(state, [&] {
        store->setStringForKey("userWxnickname", "微信昵称" + std::to_string(++n));
        store->flush();
    });
    engine::UserDefault::destroyInstance();
}

void BM_UserDefault_GetInteger(benchmark::State& state) {
    testsupport::TempDir dir;
    auto* store = freshStore(dir);
    // Stored beforehand so that the timed read looks up an existing key instead of falling back to
    // the default 0.
    store->setIntegerForKey("userGoldCoin", 1234);
    timed(state, [&] { benchmark::DoNotOptimize(store->getIntegerForKey("userGoldCoin", 0)); });
    engine::UserDefault::destroyInstance();
}

}  // namespace

// Wall-clock time decides the iteration count, because time spent waiting for the disk does not
// show up as CPU time.
BENCHMARK(BM_UserDefault_SetIntegerAndFlush)->UseRealTime();
BENCHMARK(BM_UserDefault_SetStringAndFlush)->UseRealTime();
BENCHMARK(BM_UserDefault_GetInteger)->UseRealTime();
