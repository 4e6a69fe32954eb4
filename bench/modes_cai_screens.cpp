// Building the picture-idiom screen on the shipped content, and the rebuild
// of its board for the next level, as the game does them on a tap: the
// database reads, the rebus picture decoded afresh, the 19 character boxes
// with their labels, the buttons and badges, in cash mode.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCache.h"
#include "engine/scene/Scene.h"
#include "modes/ChengyuCaiPlay.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

namespace {

class Fixture {
public:
    Fixture() {
        engine::markMainThread();
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(1080, 2340);
        director->setDesignResolutionSize(768, 1664, engine::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        const std::string shipped = std::string(ZQFZ_RES_DIR) + "/" + DB_FILE_NAME;
        std::ifstream in(shipped, std::ios::binary);
        std::ofstream(dir.path() + DB_FILE_NAME, std::ios::binary) << in.rdbuf();

        http = testsupport::ScriptedHttp::install();
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{true, 200, "{\"code\":\"success\"}", ""};
        });
        AppConfigInfo params;
        params.id = 1;
        params.name = "params_config";
        params.config_params = "open_cash=1&open_cash_timer=0";
        AppConfigParamUtil::getInstance()->setAppConfigInfo(params);
        PubUserDefaultUtil::setUserCaiLevelID(2);
        director->runWithScene(engine::Scene::create());
        director->frame(1.0f / 60);
    }

    testsupport::TempDir dir;
    std::shared_ptr<testsupport::ScriptedHttp> http;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Every rebus picture decodes again, as on a level the player has not seen.
void forgetPictures() {
    static std::vector<std::string> pictures;
    if (pictures.empty()) {
        PubDBDataAccess* db = PubDBDataAccess::getInstance();
        for (int id = 1; id <= db->getCaiMaxLevelNum(); ++id)
            pictures.push_back("caiLevelImages/" + db->getChengyucaiLevelInfo(id).imagename);
    }
    for (const std::string& picture : pictures)
        engine::ImageCache::getInstance()->removeImageForFile(picture);
}

void BM_CreateChengyuCaiPlay(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        forgetPictures();
        state.ResumeTiming();
        engine::Scene* scene = ChengyuCaiPlay::createScene();
        benchmark::DoNotOptimize(scene);
        engine::AutoreleasePool::getInstance().clear();
    }
}
BENCHMARK(BM_CreateChengyuCaiPlay)->Unit(benchmark::kMillisecond);

// The screen the player keeps: next removes the board and builds the
// following level's in place, the picture swapped on the same sprite.
class Board : public ChengyuCaiPlay {
public:
    static Board* make() {
        auto* board = new Board();
        board->init();
        board->autorelease();
        return board;
    }
};

void BM_NextLevelRebuild(benchmark::State& state) {
    fixture();
    engine::Scene* scene = engine::Scene::create();
    Board* board = Board::make();
    scene->addChild(board);
    engine::Director::getInstance()->replaceScene(scene);
    engine::Director::getInstance()->frame(1.0f / 60);
    ChengyuCaiPlayManager* model = ChengyuCaiPlayManager::getInstance();
    const int last = model->getMaxLevelNum();
    for (auto _ : state) {
        state.PauseTiming();
        forgetPictures();
        if (model->getCurrLevelNum() >= last) model->initCurrLevelData(1);
        state.ResumeTiming();
        board->cycaiSuccessLayerNextLevel();
        engine::AutoreleasePool::getInstance().clear();
    }
    state.counters["levels"] = last;
}
BENCHMARK(BM_NextLevelRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
