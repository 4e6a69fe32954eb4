#pragma once

#include <cstdint>
#include <string>

// The player's persisted state: the only door to the key-value store. Every
// write is flushed at once, so nothing needs saving when the app goes away.
class PubUserDefaultUtil {
public:
    // First-start defaults and per-start resets; runs whenever the welcome
    // scene is created.
    static void init();

    static int getUserJLLevelID();
    static void setUserJLLevelID(int level);
    static int getUserCaiLevelID();
    static void setUserCaiLevelID(int level);
    static int getUserJLIsAllpass();
    static void setUserJLIsAllpass(int flag);
    static int getUserCaiIsAllpass();
    static void setUserCaiIsAllpass(int flag);
    static void setUserJLLevelIDMax(int level);
    static void setUserCaiLevelIDMax(int level);

    // Level of one quiz category; 1 when never written.
    static int getUserLevelId(std::string category);
    static void setUserLevelId(std::string category, int level);

    static int getMainScrollViewContentOffset();
    static void setMainScrollViewContentOffset(int offset);

    static int getUserGoldCoin();
    static void setUserGoldCoin(int coins);
    static void addUserGoldCoin(int coins);
    // The sum of every add of this process: an account answer adds what
    // changed since its request went out, which the backend had not seen.
    static int64_t getCoinChangesMade();

    static int getUserAnswerNum();
    static void addUserAnswerNum(int count);
    static int getUserCaiAnswerNum();
    static void addUserCaiAnswerNum(int count);
    static int getUserCaiFilterNum();
    static void addUserCaiFilterNum(int count);

    // Rewarded videos that paid coins today.
    static int getWitchVideoCount();
    static void setWitchVideoCount(int count);
    static void addWitchVideoCount();

    static int getRewardVideoShowCount();
    static void setRewardVideoShowCount(int slot);
    static int getInterstitialShowCount();
    static void setInterstitialShowCount(int slot);

    static std::string getLastSigninDate();
    static void setLastSigninDate(std::string date);
    static int getSigninCount();
    // A count of 8 or more starts the seven-day cycle again at 1.
    static void setSigninCount(int count);

    static int getUserID();
    static void setUserID(int userId);
    static int getSysOffTime();
    static void setSysOffTime(int seconds);
    static std::string getUserInvitationCode();
    static void setUserInvitationCode(std::string code);

    static std::string getUserWxOpenid();
    static void setUserWxOpenid(std::string openid);
    static std::string getUserWxUnionid();
    static void setUserWxUnionid(std::string unionid);
    static std::string getUserWxAvatarurl();
    static void setUserWxAvatarurl(std::string url);
    static std::string getUserWxNickName();
    static void setUserWxNickName(std::string nickname);
    static bool getUserWxIsLogin();
    static void setUserWxLogin(bool loggedIn);

    static bool isHaveCashNewWithPrice(int price);
    static void setHaveCashNewWithPrice(int price, bool used);

    static bool isHaveAgreeSecret();
    // Also tells the host "1" or "0".
    static void setHaveAgreeSecret(bool agreed);

    static bool isHavaShowGuiderTip(int step);
    static void setIsHavaShowGuiderTip(int step, bool shown);

    static bool isOpenSound();

    // Milliseconds since the epoch of the first start.
    static int64_t getUserStartTime();
    static int64_t getCurrentTime();
};
