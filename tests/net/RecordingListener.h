/*
 * Turns callbacks from the request utility into data a test can compare: each call appends one
 * line to a shared list, and callbacks that carry a result also copy it into a field. The list
 * shows order and count across all kinds of callback, while a field holds just the latest result.
 * Nothing is reset here, so a test that reuses the listener clears the list itself.
 */
#pragma once

#include <string>
#include <vector>

#include "net/PubHttpRequestUtilDelegate.h"

namespace nettest {

// Every listener call as one line of text, plus the last results themselves.
class RecordingListener : public PubHttpRequestUtilDelegate {
public:
    std::vector<std::string> calls;
    GoldcoinEventList goldcoins;
    CashEventList cashEvents;
    NoticeList notices;
    FriendIncome income;
    FriendList friends;
    FriendGoldcoinEventList friendEvents;

    void dataRequestCompleted(std::string tag) override { calls.push_back("completed " + tag); }
    // The brackets keep empty values visible: an empty code and message give "verdict TAG [] []".
    // The prefix tells this overload from the one that takes only a tag.
    void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) override {
        calls.push_back("verdict " + tag + " [" + code + "] [" + errMsg + "]");
    }
    void dataRequestCompletedForGoldcoinRecord(GoldcoinEventList list) override {
        calls.push_back("goldcoinRecord " + std::to_string(list.list.size()));
        goldcoins = list;
    }
    void dataRequestCompletedForCashEventRecord(CashEventList list) override {
        calls.push_back("cashEventRecord " + std::to_string(list.list.size()));
        cashEvents = list;
    }
    void dataRequestCompletedForNoticeRecord(NoticeList list) override {
        calls.push_back("noticeRecord " + std::to_string(list.list.size()));
        notices = list;
    }
    void dataRequestCompletedForImageLoad(int index) override {
        calls.push_back("imageLoad " + std::to_string(index));
    }
    void dataRequestCompletedForFriendIncome(FriendIncome value) override {
        calls.push_back("friendIncome " + std::to_string(value.friendCount));
        income = value;
    }
    void dataRequestCompletedForFriendList(FriendList list) override {
        // The line includes the list's own tag, so lists fetched for different tags can be told
        // apart even when their sizes are equal.
        calls.push_back("friendList " + std::to_string(list.list.size()) + " for " + list.tag);
        friends = list;
    }
    void dataRequestCompletedForFriendGoldcoinEventList(FriendGoldcoinEventList list) override {
        calls.push_back("friendGoldcoinEventList " + std::to_string(list.list.size()));
        friendEvents = list;
    }
    void dataRequestCompletedForFileLoad(std::string folder, std::string file) override {
        calls.push_back("fileLoad " + folder + " " + file);
    }
};

}  // namespace nettest
