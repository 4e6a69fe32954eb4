/*
 * Formats printf-style messages and gives them to the installed sink, or to stderr when there is
 * none. The public functions differ only in level and meet in emit, which drops anything below the
 * minimum level before formatting it. One mutex guards the sink and stays held while it runs, so
 * messages from several threads do not mix; a sink must therefore not call setLogSink or emit a
 * message itself.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}
std::atomic<LogLevel> g_minLevel{LogLevel::Info};  // read by worker threads

void emit(LogLevel level, const char* format, va_list args) {
    if (level < g_minLevel) return;
    // The arguments are read twice, to measure and then to write, and vsnprintf uses up a va_list,
    // so the first pass gets a copy.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which lands on the string's own closing null.
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        sink()(level, line);
    } else {
        static const char* names[] = {"debug", "info", "warn", "error"};
        std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], line.c_str());
    }
}

}  // namespace

void setLogSink(LogSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

void setMinLogLevel(LogLevel level) {
    g_minLevel = level;
}
LogLevel minLogLevel() {
    return g_minLevel;
}

// A macro because va_start must be used in the variadic function itself; it expects a parameter
// called format.
#define ENGINE_LOG_AT(level)   \
    va_list args;              \
    va_start(args, format);    \
    emit(level, format, args); \
    va_end(args)

void log(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Info);
}
void logDebug(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Debug);
}
void logWarn(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Warn);
}
void logError(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Error);
}
void logAt(LogLevel level, const char* format, ...) {
    ENGINE_LOG_AT(level);
}

}  // namespace engine
