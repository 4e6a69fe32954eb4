// The game started on a writable folder that something has damaged: a cut,
// overwritten or replaced key-value store, a content database whose version
// row survived its damage, a folder that cannot be written at all. The start
// must give the hub its categories and the chain its board, and what the
// player does next (the consent) must persist where the folder allows it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/AppConstants.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "hub/GameWelcome.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

using P = PubUserDefaultUtil;

namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DamagedFolderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setSearchPaths({});
        AppConstants::load();
        // The start's requests go nowhere: this is about the folder.
        http = testsupport::ScriptedHttp::install();
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // One start of the game as after a kill: the store opened anew, the welcome screen created.
    void start(const std::string& writable) {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(writable);
        testsupport::show(GameWelcome::createScene());
    }

    testsupport::FakeHost host;
    std::shared_ptr<testsupport::ScriptedHttp> http;
};

TEST_F(DamagedFolderTest, EachDamageStartsIntoAFullHubAndTheConsentIsKeptWhereItCanBe) {
    enum class Damage { StoreCut, StoreGarbage, StoreFolder, DbGarbageMiddle, DbTableDropped, DbOtherSchema,
                        Unwritable };
    struct Case {
        const char* name;
        Damage damage;
    };
    const Case cases[] = {
        {"store cut in half", Damage::StoreCut},
        {"store overwritten", Damage::StoreGarbage},
        {"folder in the store's place", Damage::StoreFolder},
        {"database with a garbage middle", Damage::DbGarbageMiddle},
        {"database without the quiz table", Damage::DbTableDropped},
        {"database of another schema", Damage::DbOtherSchema},
        {"folder that cannot be written", Damage::Unwritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::string writable = dir.path();
        const std::string store = writable + engine::UserDefault::kFileName;
        const std::string db = writable + DB_FILE_NAME;

        // A first start that went well, with some progress, then the damage.
        start(writable);
        P::setHaveAgreeSecret(true);
        P::setUserJLLevelID(5);
        for (int i = 0; i < 10; ++i) P::setUserLevelId("pad" + std::to_string(i), 2);
        engine::UserDefault::destroyInstance();
        std::string bytes;
        switch (c.damage) {
            case Damage::StoreCut:
                bytes = readBytes(store);
                writeBytes(store, bytes.substr(0, bytes.size() / 2));
                break;
            case Damage::StoreGarbage:
                writeBytes(store, std::string(readBytes(store).size(), '\x7f'));
                break;
            case Damage::StoreFolder:
                engine::FileUtils::getInstance()->removeFile(store);
                engine::FileUtils::getInstance()->createDirectory(store);
                break;
            case Damage::DbGarbageMiddle:
                bytes = readBytes(db);
                for (size_t i = bytes.size() / 4; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(i);
                writeBytes(db, bytes);
                break;
            case Damage::DbTableDropped:
                PubDBUtil::getInstance()->beginBatch();
                PubDBUtil::getInstance()->batchData("drop table qoz_subject_categories");
                ASSERT_TRUE(PubDBUtil::getInstance()->endBatch());
                break;
            case Damage::DbOtherSchema:
                PubDBUtil::getInstance()->beginBatch();
                PubDBUtil::getInstance()->batchData("drop table chengyu_level_item");
                PubDBUtil::getInstance()->batchData("create table chengyu_level_item (id integer, level text)");
                ASSERT_TRUE(PubDBUtil::getInstance()->endBatch());
                break;
            case Damage::Unwritable:
                writeBytes(dir.path() + "blocked", "");
                writable = dir.path() + "blocked/";
                break;
        }
        const bool storeDamaged = c.damage == Damage::StoreCut || c.damage == Damage::StoreGarbage ||
                                  c.damage == Damage::StoreFolder;

        start(writable);
        EXPECT_FALSE(PubDBDataAccess::getInstance()->getSubjectCateList("").empty()) << "the hub has categories";
        EXPECT_FALSE(PubDBDataAccess::getInstance()->getChengyuLevelItemList(1).list.empty())
            << "the chain has a board";
        if (c.damage == Damage::Unwritable) {
            EXPECT_TRUE(PubDBUtil::getInstance()->readsBundledCopy());
            EXPECT_FALSE(engine::UserDefault::getInstance()->isPersistent());
            continue;
        }
        EXPECT_TRUE(engine::UserDefault::getInstance()->isPersistent());
        if (storeDamaged) {
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(store + ".damaged") ||
                        engine::FileUtils::getInstance()->isDirectoryExist(store + ".damaged"))
                << "the damaged store is kept";
            // A fresh store is a first start: consent asked again, the levels come back with the account.
            EXPECT_FALSE(P::isHaveAgreeSecret());
            EXPECT_EQ(P::getUserJLLevelID(), 1);
            P::setHaveAgreeSecret(true);
        } else {
            EXPECT_TRUE(P::isHaveAgreeSecret());
            EXPECT_EQ(P::getUserJLLevelID(), 5);
        }
        // The next start keeps what was stored since.
        start(writable);
        EXPECT_TRUE(P::isHaveAgreeSecret());
        EXPECT_FALSE(PubDBDataAccess::getInstance()->getSubjectCateList("").empty());
    }
}

}  // namespace
