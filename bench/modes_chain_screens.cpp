// Building the idiom-chain screen on the shipped level with the most idioms,
// and the level-passed screen over it, each as the game does it on a tap:
// the database reads, the board and all its buttons and labels, in cash mode.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "modes/CYJLSuccessLayer.h"
#include "modes/ChengyuJLPlay.h"
#include "modes/ChengyuJLPlayManager.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

namespace {

// Prepares once the game state that both benchmarks share: a copy of the shipped database in a
// temporary folder, a backend answering every request with success, cash mode, and the level with
// the most idioms as the player's own. One benchmark builds the whole play screen, the other puts
// the level-passed layer on the running scene and takes it off again. Both clear the autorelease
// pool inside the timed loop, so releasing the objects counts in the figure and they do not pile
// up between passes.
class Fixture {
public:
    Fixture() {
        engine::markMainThread();
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(1080, 2340);
        director->setDesignResolutionSize(768, 1664, engine::ResolutionPolicy::ExactFit);
        // Works out at about 2.187: 2048 / 768 is 2.667, times 0.82.
        director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        const std::string shipped = std::string(ZQFZ_RES_DIR) + "/" + DB_FILE_NAME;
        std::ifstream in(shipped, std::ios::binary);
        // The output stream is a temporary, closed at the end of this statement, so the copy is
        // fully written before anything opens it.
        std::ofstream(dir.path() + DB_FILE_NAME, std::ios::binary) << in.rdbuf();
        // Read from the shipped file, which largestLevel opens read-only, not from the working
        // copy.
        level = largestLevel(shipped);

        http = testsupport::ScriptedHttp::install();
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{true, 200, "{\"code\":\"success\"}", ""};
        });
        AppConfigInfo params;
        params.id = 1;
        params.name = "params_config";
        params.config_params = "open_cash=1&open_cash_timer=0";
        AppConfigParamUtil::getInstance()->setAppConfigInfo(params);
        PubUserDefaultUtil::setUserJLLevelID(level);
        PubUserDefaultUtil::setIsHavaShowGuiderTip(3, true);
        screen = engine::Scene::create();
        director->runWithScene(screen);
        director->frame(1.0f / 60);
    }

    // The level with the most idioms.
    static int largestLevel(const std::string& path) {
        sqlite3* db = nullptr;
        // Level 1 remains the answer if the open, the prepare or the step fails, or if no row has
        // status 1.
        int found = 1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            // Counts the rows of each level and takes the largest. On a tie the lower number wins:
            // if levels 7 and 9 both have 12 rows, the result is 7, so repeated runs measure the
            // same level.
            if (sqlite3_prepare_v2(
                    db,
                    "select level_num from chengyu_level_item where status=1 group by level_num "
                    "order by count(*) desc, level_num limit 1",
                    -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                found = sqlite3_column_int(s, 0);
            // Does nothing when the prepare failed and left s null.
            sqlite3_finalize(s);
        }
        // Called after a failed open too, because sqlite usually hands out a connection even then
        // and it still has to be closed.
        sqlite3_close(db);
        return found;
    }

    testsupport::TempDir dir;
    std::shared_ptr<testsupport::ScriptedHttp> http;
    // Neither retained nor released here; the fixture relies on the director running this scene
    // for as long as the benchmarks use it.
    engine::Scene* screen = nullptr;
    int level = 1;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CreateChengyuJLPlay(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        engine::Scene* scene = ChengyuJLPlay::createScene();
        benchmark::DoNotOptimize(scene);
        // Empties the pool by hand, as no director frame runs in this loop to do it.
        engine::AutoreleasePool::getInstance().clear();
    }
    state.counters["level"] = f.level;
}
BENCHMARK(BM_CreateChengyuJLPlay)->Unit(benchmark::kMillisecond);

void BM_CreateCYJLSuccessLayer(benchmark::State& state) {
    Fixture& f = fixture();
    ChengyuJLPlayManager::getInstance()->initGameData();
    // The level is loaded once, outside the loop, so the layer's figure leaves out the manager's
    // own loading.
    ChengyuJLPlayManager::getInstance()->initCurrLevelData(f.level);
    for (auto _ : state) {
        CYJLSuccessLayer* layer = CYJLSuccessLayer::create();
        f.screen->addChild(layer, 3);
        // Takes the layer off the scene before the pool is cleared, so neither the parent nor the
        // pool keeps it into the next pass.
        layer->removeFromParent();
        engine::AutoreleasePool::getInstance().clear();
    }
    // Reports the chosen level next to the time, since other content may yield another level.
    state.counters["level"] = f.level;
}
BENCHMARK(BM_CreateCYJLSuccessLayer)->Unit(benchmark::kMillisecond);

}  // namespace
