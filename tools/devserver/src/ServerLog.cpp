/*
 * Writes one prefixed line to standard error under a mutex, so concurrent callers' lines stay
 * whole.
 */
#include "ServerLog.h"

#include <cstdio>
#include <mutex>

namespace devserver {

void ServerLog::line(const std::string& text) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> guard(mutex);
    std::fprintf(stderr, "zqfz-devserver: %s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace devserver
