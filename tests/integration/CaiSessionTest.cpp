// A player's first picture-idiom level, played by the desktop host headless
// against the local backend in cash mode: consent, the hub, the picture
// idiom, the level's characters, the pass screen with its coin popup in
// video mode, the plain ten coins, next, a wrong board. Afterwards the
// backend holds the reward and the new level.
#include <algorithm>

#include "core/PubUserDefaultUtil.h"
#include "integration/DesktopSessionTest.h"

namespace {

using CaiSessionTest = sessiontest::DesktopSessionTest;

TEST_F(CaiSessionTest, TheFirstLevelPaysTenCoinsAndLeadsToLevelTwo) {
    ASSERT_TRUE(server->started()) << server->error();
    std::string log;
    ASSERT_TRUE(play("cai-session.txt", log)) << log;
    for (const char* shot :
         {"cai_session_tutorial.png", "cai_session_pass.png", "cai_session_wrong_board.png"})
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(outputDir() + shot)) << shot;

    askAsTheDevice();
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 10);
    EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), 2);
    const auto& events = listener.goldcoins.list;
    ASSERT_EQ(events.size(), 1u);
    const GoldcoinEventInfo& e = events[0];
    EXPECT_EQ(e.goldcoin, 10);
    EXPECT_EQ(e.levelid, 1);
    EXPECT_EQ(e.leveltype, 2);
    EXPECT_EQ(e.event_id, 0);
    EXPECT_EQ(e.event_name, "看图猜成语过关奖励");
    EXPECT_EQ(listener.goldcoins.totaytotalgold, 10);
}

}  // namespace
