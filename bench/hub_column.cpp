// The hub with a big column: 20 top-level categories of 30 quizzes each,
// against the shipped one (two of two). Creation builds the whole column
// (21 queries, 620 pictures, 600 labels); a frame steps the scene and draws
// it at the phone's 1080 x 2340 pixels in the software renderer; a step is
// the frame without the drawing. Compare the frames interleaved, so that the
// machine's load falls on both alike:
//   bench_hub_column --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//                    --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "data/PubDBUtil.h"
#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "hub/QozMain.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

using engine::Director;

namespace {

std::string bigColumn() {
    std::string sql = std::string(testsupport::contentSchemaSql()) + "insert into db_version values('database','1.0.0');";
    const char* headers[] = {"qoz_main_header_chengyu.png", "qoz_main_header_quwei.png"};
    int id = 100;
    for (int t = 0; t < 20; ++t) {
        const std::string top = "top" + std::to_string(t);
        sql += "insert into qoz_subject_categories values (" + std::to_string(id++) + ", '', NULL, '" + top +
               "', '类别" + std::to_string(t) + "', 1, '', '" + headers[t % 2] + "', 0, 1, " + std::to_string(t) +
               ");";
        for (int s = 0; s < 30; ++s)
            sql += "insert into qoz_subject_categories values (" + std::to_string(id++) + ", '', '" + top +
                   "', '" + top + "_" + std::to_string(s) + "', '问答" + std::to_string(t) + "-" +
                   std::to_string(s) + "', 0, '', '', " + std::to_string(s % 4 == 0) + ", 1, " +
                   std::to_string(s) + ");";
    }
    return sql;
}

// The built pictures, a fresh writable folder holding the column's database,
// a backend that refuses every request at once, the phone's frame size.
struct HubBench {
    explicit HubBench(bool big) {
        engine::markMainThread();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        if (big)
            testsupport::buildFixtureDb(PubDBUtil::workingPath(), bigColumn());
        else
            PubDBUtil::getInstance()->initDB();
        http = testsupport::ScriptedHttp::install();
        http->setResponder([](const testsupport::ScriptedHttp::Request&) {
            return testsupport::ScriptedHttp::Reply{false, 0, "", "refused"};
        });
        Director* director = Director::getInstance();
        director->reset();
        director->setFrameSize(1080, 2340);
        director->setDesignResolutionSize(768, 1664, engine::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);
    }
    ~HubBench() {
        Director::getInstance()->reset();
        engine::HttpClient::destroyInstance();
    }
    testsupport::TempDir dir;
    std::shared_ptr<testsupport::ScriptedHttp> http;
};

void creation(benchmark::State& state, bool big) {
    HubBench bench(big);
    for (auto _ : state) {
        engine::Scene* scene = QozMain::createScene();
        scene->retain();
        state.PauseTiming();
        scene->release();
        Director::getInstance()->frame(0);  // drains the pool and the refused answers
        state.ResumeTiming();
    }
}

void frame(benchmark::State& state, bool big) {
    HubBench bench(big);
    Director* director = Director::getInstance();
    director->runWithScene(QozMain::createScene());
    director->frame(0);
    auto renderer = engine::Renderer::createOffscreen(1080, 2340);
    renderer->setViewSize(director->getDesignResolutionSize());
    renderer->render(director->getRunningScene());  // the first draw rasterises the visible labels
    for (auto _ : state) {
        director->frame(1.0f / 60);
        renderer->render(director->getRunningScene());
        benchmark::DoNotOptimize(renderer->getTargetSurface());
    }
}

// The frame's own work without drawing: the offscreen cells cost nothing here.
void stepOnly(benchmark::State& state, bool big) {
    HubBench bench(big);
    Director* director = Director::getInstance();
    director->runWithScene(QozMain::createScene());
    director->frame(0);
    for (auto _ : state) director->frame(1.0f / 60);
}
void BM_HubStep_20x30(benchmark::State& state) { stepOnly(state, true); }
void BM_HubStep_Shipped(benchmark::State& state) { stepOnly(state, false); }
BENCHMARK(BM_HubStep_20x30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HubStep_Shipped)->Unit(benchmark::kMicrosecond);

void BM_HubCreation_20x30(benchmark::State& state) { creation(state, true); }
void BM_HubCreation_Shipped(benchmark::State& state) { creation(state, false); }
void BM_HubFrame_20x30(benchmark::State& state) { frame(state, true); }
void BM_HubFrame_Shipped(benchmark::State& state) { frame(state, false); }

BENCHMARK(BM_HubCreation_20x30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HubCreation_Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HubFrame_20x30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HubFrame_Shipped)->Unit(benchmark::kMillisecond);

}  // namespace
