// What a request and a reward cost the foundation: signing a typical coin
// event, hashing a kilobyte, and one coin reward written through the player
// state (read, write, flush).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "core/PubMd5Util.h"
#include "core/PubSignUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

namespace {

// Times three separate pieces of work: signing a fixed map of 13 parameters, hashing a 1,024-byte
// string, and adding 90 coins to the stored player state. The first two prepare their input once
// and only read it in the loop. The third changes state on each pass and needs a writable folder
// before it starts.
void BM_GetSignCoinEvent(benchmark::State& state) {
    const std::map<std::string, std::string> params = {
        {"app", "501"},
        {"uuid", "0f8e2b6c-3c51-4f7e-9d1a-5b2c7e9a1d44"},
        {"userid", "1008611"},
        {"type", "2"},
        {"androidid", "9774d56d682e549c"},
        {"goldcoin", "90"},
        {"levelid", "1"},
        {"leveltype", "1"},
        {"event_id", "0"},
        {"event_name", "成语接龙过关奖励"},
        {"ts", "1717207200"},
        {"mts", "1717207195"},
        {"ots", "5"},
    };
    const std::string key = "0123456789abcdef0123456789abcdef";
    for (auto _ : state) benchmark::DoNotOptimize(PubSignUtil::getSign(params, key));
}
BENCHMARK(BM_GetSignCoinEvent);

void BM_Md5OneKilobyte(benchmark::State& state) {
    const std::string text(1024, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(md5(text));
    // Lets the report show bytes per second as well as time per hash.
    state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Md5OneKilobyte);

void BM_AddUserGoldCoin(benchmark::State& state) {
    testsupport::TempDir dir;
    // Set before init(), so that the player state is set up with the temporary folder as its
    // writable path.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    PubUserDefaultUtil::init();
    for (auto _ : state) PubUserDefaultUtil::addUserGoldCoin(90);
    // Drops the shared instance while the temporary folder still exists, since dir is destroyed
    // only on return.
    engine::UserDefault::destroyInstance();
}
BENCHMARK(BM_AddUserGoldCoin);

}  // namespace
