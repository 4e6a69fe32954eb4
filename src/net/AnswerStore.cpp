#include "net/AnswerStore.h"

#include <algorithm>
#include <climits>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/FileUtils.h"
#include "net/NetInputCheck.h"

using P = PubUserDefaultUtil;

namespace {

const char* const kRegisterEvent = "__register";

}  // namespace

void AnswerStore::storeAccount(const NetAnswerParser::Account& a, int64_t coinsSince) {
    if (a.goldcoin) {
        // Credits and spends made while the request was out are not in the
        // backend's figure yet: their own coin events reach it after.
        const int64_t coins = *a.goldcoin + coinsSince;
        P::setUserGoldCoin(static_cast<int>(std::clamp<int64_t>(coins, INT_MIN, INT_MAX)));
    }
    if (a.systime) {
        const int64_t deviceSeconds = AppCommentUtil::getCurrentTime() / 1000;
        const int64_t offset = *a.systime - deviceSeconds;
        if (offset >= INT_MIN && offset <= INT_MAX)
            P::setSysOffTime(static_cast<int>(offset));
        else
            engine::logWarn("server clock %lld s off the device's: offset not stored",
                            static_cast<long long>(offset));
    }
    if (a.userid) P::setUserID(*a.userid);
    if (a.isnew && *a.isnew == 1) {
        engine::Analytics::event(kRegisterEvent, {{"userid", "userid-" + std::to_string(P::getUserID())}});
    }
    // Idiom levels only ever go up.
    if (a.jllevleid && *a.jllevleid > P::getUserJLLevelID()) P::setUserJLLevelID(*a.jllevleid);
    if (a.cailevleid && *a.cailevleid > P::getUserCaiLevelID()) P::setUserCaiLevelID(*a.cailevleid);
    if (a.jl_is_allpass) P::setUserJLIsAllpass(*a.jl_is_allpass);
    if (a.cai_is_allpass) P::setUserCaiIsAllpass(*a.cai_is_allpass);
    if (a.jl_levelid_max) P::setUserJLLevelIDMax(*a.jl_levelid_max);
    if (a.cai_levelid_max) P::setUserCaiLevelIDMax(*a.cai_levelid_max);
    if (a.invitation_code) P::setUserInvitationCode(*a.invitation_code);
    if (a.wxopenid) P::setUserWxOpenid(*a.wxopenid);
    if (a.wxunionid) P::setUserWxUnionid(*a.wxunionid);
    if (a.wxavatarurl) P::setUserWxAvatarurl(*a.wxavatarurl);
    if (a.wxnickname) P::setUserWxNickName(*a.wxnickname);
}

void AnswerStore::storeBaseData(NetAnswerParser::BaseData data) {
    // Stored whole or not at all: a tier id or a type sent as text would
    // otherwise lose tiers or switch cash mode off until the next answer.
    if (!data.wellFormed) {
        engine::logWarn("base data refused: a list holds an element that is not its record; tables kept");
        return;
    }
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    db->beginBatchBaseData();
    if (data.appConfig) {
        db->deleteAppConfigData();
        db->addAppConfigList(std::move(*data.appConfig));
    }
    if (data.cashConfig) {
        db->deleteCashConfigData();
        db->addCashConfigList(std::move(*data.cashConfig));
    }
    if (data.gradeConfig) {
        db->deleteGradeConfigData();
        db->addGradeConfigList(std::move(*data.gradeConfig));
    }
    if (data.honorConfig) {
        db->deleteHonorConfigData();
        db->addHonorConfigList(std::move(*data.honorConfig));
    }
    if (data.tasksConfig) {
        db->deleteTasksConfigData();
        db->addTasksConfigList(std::move(*data.tasksConfig));
    }
    if (data.friendConfig) {
        db->deleteFriendConfigData();
        db->addFriendConfigInfo(std::move(*data.friendConfig));
    }
    if (!db->endBatchBaseData()) {
        engine::logWarn("base data not stored: the tables keep what they held");
        return;
    }
    // The price marks and quiz levels belong to the same answer: kept only with its tables.
    if (data.cashPrices) {
        for (int price : *data.cashPrices) {
            if (price >= 1) P::setHaveCashNewWithPrice(price, true);
        }
    }
    if (data.userLevels) {
        for (const auto& [category, level] : *data.userLevels) {
            if (level >= 1 && !category.empty()) P::setUserLevelId(category, level);
        }
    }
}

void AnswerStore::storeUserHeadImage(const std::vector<char>& body) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->writeDataToFile(body, files->getWritablePath() + USER_HEAD_IMAGE_FILE))
        engine::logWarn("could not store %s", USER_HEAD_IMAGE_FILE.c_str());
}

bool AnswerStore::storeFriendHeadImage(const std::string& name, const std::vector<char>& body) {
    if (!NetInputCheck::isSafeMediaPath("", name)) {
        engine::logWarn("head image refused: %s would leave the writable folder", name.c_str());
        return false;
    }
    auto* files = engine::FileUtils::getInstance();
    if (!files->writeDataToFile(body, files->getWritablePath() + name))
        engine::logWarn("could not store the head image %s", name.c_str());
    return true;
}

void AnswerStore::storeMediaFile(const std::string& folder, const std::string& file,
                                 const std::vector<char>& body) {
    if (!NetInputCheck::isSafeMediaPath(folder, file)) {
        engine::logWarn("download refused: %s%s would leave the writable folder", folder.c_str(),
                        file.c_str());
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const std::string folderPath = files->getWritablePath() + folder;
    if (!files->isFileExist(folderPath)) files->createDirectory(folderPath);
    if (!files->writeDataToFile(body, folderPath + file))
        engine::logWarn("could not store %s%s", folder.c_str(), file.c_str());
}
