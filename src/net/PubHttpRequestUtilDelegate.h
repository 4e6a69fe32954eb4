#pragma once

#include <string>

#include "net/NetRecords.h"

// The backend client's listener. Every operation does nothing unless a screen
// overrides it, so a screen overrides only the answers it waits for. A screen
// withdraws (setDelegate(nullptr)) before it goes away.
class PubHttpRequestUtilDelegate {
public:
    // The account answer of "saveUserInfo" has been stored.
    virtual void dataRequestCompleted(std::string tag) { (void)tag; }
    // The verdict of "saveInvitation", "applyCash", "saveUserFeedBack" and "cancelAccount";
    // both texts are empty after a failed transfer.
    virtual void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) {
        (void)tag;
        (void)code;
        (void)errMsg;
    }
    virtual void dataRequestCompletedForGoldcoinRecord(GoldcoinEventList list) { (void)list; }
    virtual void dataRequestCompletedForCashEventRecord(CashEventList list) { (void)list; }
    virtual void dataRequestCompletedForNoticeRecord(NoticeList list) { (void)list; }
    virtual void dataRequestCompletedForLuckDrawRecord(LuckdrawEventList list) { (void)list; }
    virtual void dataRequestCompletedForRankingRecord(RankingList list) { (void)list; }
    // A friend's head image has been stored; index is the row that asked for it.
    virtual void dataRequestCompletedForImageLoad(int index) { (void)index; }
    virtual void dataRequestCompletedForFriendIncome(FriendIncome income) { (void)income; }
    virtual void dataRequestCompletedForFriendList(FriendList list) { (void)list; }
    virtual void dataRequestCompletedForFriendGoldcoinEventList(FriendGoldcoinEventList list) { (void)list; }
    // Told on the download listener after every file download, stored or not.
    virtual void dataRequestCompletedForFileLoad(std::string folder, std::string file) {
        (void)folder;
        (void)file;
    }
};
