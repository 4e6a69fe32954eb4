#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

// Runs the local backend (zqfz-devserver) as a child process on free ports,
// with a fresh state database and media folder in a temporary folder, and
// stops it when it goes.
class DevServerProcess {
public:
    struct Options {
        std::string binary;    // path of the built zqfz-devserver
        std::string certFile;  // with keyFile: WeChat's HTTPS listener runs
        std::string keyFile;
        std::string signKey;  // empty: the server's development default
        std::string weChatAppId;
        std::string weChatAppSecret;
        // The server's clock is pinned so that "today" does not depend on when
        // the test runs: 2026-01-01 12:00:00 UTC.
        int64_t fixedTime = 1767268800;
        std::vector<std::string> extraArgs;
        // The picture store's folder; empty: a fresh empty one.
        std::string mediaDir;
    };

    explicit DevServerProcess(Options options);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool started() const { return pid_ > 0 && !ports_.empty(); }
    // Why it did not start, with the server's own output.
    const std::string& error() const { return error_; }
    // The port of a listener ("api", "pictures", "pages", "wechat"); 0 when absent.
    int port(const std::string& name) const;
    const std::string& mediaDir() const { return mediaDir_; }
    // The server's own state database, for checking what it recorded.
    std::string statePath() const { return dir_.path() + "state.db"; }
    // Everything the server has written to its standard output and error so far.
    std::string output() const;
    // Sends SIGTERM and waits; true when the server exited with status 0.
    bool stop();
    // Starts it again after stop(), on the same ports with the same state, as
    // a backend that comes back; true once it is ready.
    bool restart();
    // Backend faults while it runs: mode "none", "500" or "malformed", and a
    // delay of every API answer (see the server's /dev/fault).
    bool setFault(const std::string& mode, int delayMs = 0);

private:
    bool spawn(const std::vector<std::string>& portArgs);

    Options options_;
    TempDir dir_;
    std::string mediaDir_;
    std::string logFile_;
    pid_t pid_ = -1;
    std::map<std::string, int> ports_;
    std::string error_;
};

}  // namespace testsupport
