// Reading a 2,000-friend "getFriendRecord" answer into records, against
// RapidJSON's bare DOM parse of the same text (default flags, text copied
// into the document). Target: under 1.5 times the bare parse.
//
//   build/bench/bench_net_friend_parse --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "net/NetAnswerParser.h"
#include "net/PubHttpRequestUtil.h"

namespace {

// Makes a JSON answer of 2,000 friends and measures how long different readers take over it. Three
// benchmarks use RapidJSON alone: the default parse, the iterative one, and the iterative one in
// place in a copy. The other two run the game's own code, first the parser that returns a
// FriendList, then the request client that passes the list to a delegate. All five read the text
// from answer(), so their times can be set against each other.
std::string friendAnswer(int friends) {
    std::string text = R"({"code":"success","errMsg":"","friendlist":[)";
    for (int i = 0; i < friends; ++i) {
        // Ids run from 100000 to 101999, so they all have six digits and the records differ little
        // in length.
        const std::string id = std::to_string(100000 + i);
        // The comma goes before every record but the first, which keeps the array valid JSON, also
        // for zero or one friend.
        if (i) text += ',';
        text += R"({"userid":57,"user_app":501,"user_app_version":"1.0.0","user_invitation_code":"A1B2C3",)";
        text += R"("friend_userid":)" + id + R"(,"friend_app":501,"friend_app_version":"1.0.0",)";
        // The remainder keeps this part of the address between 0 and 249, a valid range however
        // many friends are asked for.
        text += R"("friend_invitation_code":"F)" + id + R"(","friend_ip":"10.0.)" + std::to_string(i % 250) +
                R"(.7",)";
        text += R"("friend_wx_avatarurl":"http://thirdwx.qlogo.cn/mmopen/vi_32/)" + id +
                R"(/132","friend_wx_nickname":"好友)" + id + R"(",)";
        text += R"("friend_mobile_type":"desktop","active_status":)" + std::to_string(i % 2) +
                R"(,"active_goldcoin":2000,"contribution_goldcoin":)" + std::to_string(i * 3) + ",";
        text += R"("active_time":"2026-01-01 12:00:00","created_at":"2025-12-30 08:15:00",)";
        text += R"("lastupd_time":"2026-01-01 12:00:00","status":1})";
    }
    return text + "]}";
}

const std::string& answer() {
    // Made on the first call and kept, so every pass reads the same bytes.
    static const std::string text = friendAnswer(2000);
    return text;
}

void BM_BareDomParse(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document doc;
        // A new document for each pass, so its allocations are part of the measured cost and no
        // memory is carried over.
        doc.Parse(answer().c_str());
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer().size()));
}
BENCHMARK(BM_BareDomParse);

// The same parse without recursion, as the game reads every answer.
void BM_BareDomParseIterative(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(answer().c_str());
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer().size()));
}
BENCHMARK(BM_BareDomParseIterative);

// In place in a copy of the text, as the game parses.
void BM_BareDomParseInsituCopy(benchmark::State& state) {
    for (auto _ : state) {
        // Parsing in place overwrites the buffer, so each pass needs a fresh copy and its cost is
        // counted. The copy is declared before the document because the parsed strings point into
        // it and must not outlive it.
        std::string copy = answer();
        rapidjson::Document doc;
        doc.ParseInsitu<rapidjson::kParseIterativeFlag>(&copy[0]);
        benchmark::DoNotOptimize(doc.IsObject());
    }
}
BENCHMARK(BM_BareDomParseInsituCopy);

void BM_FriendRecordParse(benchmark::State& state) {
    for (auto _ : state) {
        FriendList list = NetAnswerParser::parseFriendList(answer());
        benchmark::DoNotOptimize(list.list.data());
        // A parse that gave up early would look fast; the count turns that into a reported error.
        if (list.list.size() != 2000) state.SkipWithError("wrong count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer().size()));
}
BENCHMARK(BM_FriendRecordParse);

// Through the backend client, up to the listener that receives the list.
struct Sink : PubHttpRequestUtilDelegate {
    size_t friends = 0;
    // Keeps only the size, which is enough to show that the list arrived; the list itself is freed
    // when the call returns.
    void dataRequestCompletedForFriendList(FriendList list) override { friends = list.list.size(); }
};

void BM_FriendRecordDataParse(benchmark::State& state) {
    Sink sink;
    PubHttpRequestUtil::getInstance()->setDelegate(&sink);
    for (auto _ : state) {
        PubHttpRequestUtil::getInstance()->friendRecordDataParse(answer());
        benchmark::DoNotOptimize(sink.friends);
    }
    // The client was given a pointer to the local sink, so it is taken back before the sink goes
    // out of scope.
    PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(answer().size()));
}
BENCHMARK(BM_FriendRecordDataParse);

}  // namespace
