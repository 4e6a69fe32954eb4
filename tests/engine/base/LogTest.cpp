/*
 * Checks that a log sink gets formatted lines without their trailing newline, and nothing below
 * the minimum level.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Log, SinkReceivesFormattedLinesAtOrAboveTheLevel) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::setLogSink([&](engine::LogLevel l, const std::string& s) { lines.emplace_back(l, s); });
    engine::setMinLogLevel(engine::LogLevel::Info);
    engine::logDebug("hidden %d", 1);
    engine::log("打开数据库失败，错误码:%d，错误原因:%s\n", 14, "unable to open");
    engine::logError("e");
    // Removed before the ASSERT, which may return early, because the sink refers to the local
    // lines.
    engine::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second, "打开数据库失败，错误码:14，错误原因:unable to open");
    EXPECT_EQ(lines[1].first, engine::LogLevel::Error);
}
