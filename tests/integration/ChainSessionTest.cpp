// A player's first idiom-chain level, played by the desktop host headless
// against the local backend in cash mode: consent, the hub, the chain, the
// level's candidates by their characters, the pass screen with its coin
// popup, an explanation, next. Afterwards the backend holds the reward and
// the new level.
#include <algorithm>

#include "core/PubUserDefaultUtil.h"
#include "integration/DesktopSessionTest.h"

namespace {

using ChainSessionTest = sessiontest::DesktopSessionTest;

TEST_F(ChainSessionTest, TheFirstLevelPaysNinetyCoinsAndLeadsToLevelTwo) {
    ASSERT_TRUE(server->started()) << server->error();
    std::string log;
    ASSERT_TRUE(play("chain-session.txt", log)) << log;
    for (const char* shot :
         {"chain_session_tutorial.png", "chain_session_solved.png", "chain_session_pass.png",
          "chain_session_explanation.png", "chain_session_level2.png"})
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(outputDir() + shot)) << shot;

    askAsTheDevice();
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 90);
    EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), 2);
    const auto& events = listener.goldcoins.list;
    const auto pass = std::find_if(events.begin(), events.end(), [](const GoldcoinEventInfo& e) {
        return e.goldcoin == 90 && e.levelid == 1 && e.leveltype == 1 && e.event_id == 0 &&
               e.event_name == "成语接龙过关奖励";
    });
    EXPECT_NE(pass, events.end()) << events.size() << " events";
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(listener.goldcoins.totaytotalgold, 90);
}

}  // namespace
