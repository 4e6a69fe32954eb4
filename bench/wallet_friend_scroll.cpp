// One scroll step of the friends tab: a list of 2,000 invited friends whose
// head pictures are all on disk, moved on by one row, so that one row leaves
// the view and a new one is filled (its round head cut from the file). The
// goal: a median under 4 ms, a quarter of a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Director.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"
#include "support/TempDir.h"
#include "wallet/IncomeFriendLayer.h"

namespace {

constexpr int kFriends = 2000;

struct FriendsTab {
    testsupport::TempDir dir;
    engine::Scene* scene = nullptr;
    IncomeFriendLayer* layer = nullptr;

    FriendsTab() {
        engine::markMainThread();
        auto* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(768, 1664);
        director->setDesignResolutionSize(768, 1664, engine::ResolutionPolicy::ExactFit);
        director->setContentScaleFactor(2048.0f / 768.0f * 0.82f);
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        const auto head = files->getDataFromFile(std::string(ZQFZ_RES_DIR) + "/share_app_logo.png");
        FriendList list;
        list.tag = "getFriendRecord";
        for (int i = 1; i <= kFriends; ++i) {
            files->writeDataToFile(head, dir.path() + std::to_string(i) + ".jpg");
            FriendInfo f;
            f.friend_userid = i;
            f.friend_wx_nickname = "好友" + std::to_string(i);
            f.friend_wx_avatarurl = "http://127.0.0.1:9/head/" + std::to_string(i) + ".png";
            f.active_status = i % 3 ? 1 : 0;
            f.active_goldcoin = 5000;
            f.contribution_goldcoin = i * 7;
            f.lastupd_time = "2026-12-27 10:00:00";
            list.list.push_back(f);
        }
        scene = engine::Scene::create();
        layer = IncomeFriendLayer::create();
        layer->friendUICreate(1405, "");
        scene->addChild(layer);
        director->runWithScene(scene);
        director->frame(1.0f / 60);
        layer->updateValueUI(list);
    }
    ~FriendsTab() { engine::Director::getInstance()->reset(); }
};

void BM_FriendsTabScrollStep(benchmark::State& state) {
    FriendsTab tab;
    engine::TableView* table = tab.layer->getTableView();
    const float row = tab.layer->cellSizeForTable(table).height;
    const float top = table->minContainerOffset().y;
    float y = top;
    for (auto _ : state) {
        y += row;
        if (y > 0) {
            state.PauseTiming();
            y = top;
            table->setContentOffset(engine::Vec2(0, y));
            state.ResumeTiming();
            continue;
        }
        table->setContentOffset(engine::Vec2(0, y));
    }
    state.counters["rows in use"] = static_cast<double>(table->getCellsInUse().size());
}
BENCHMARK(BM_FriendsTabScrollStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
