#include "support/DevServerProcess.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// A file that is missing or cannot be opened gives an empty string, so output() also works before
// the log exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

DevServerProcess::DevServerProcess(Options options) : options_(std::move(options)) {
    mediaDir_ = options_.mediaDir.empty() ? dir_.path() + "media" : options_.mediaDir;
    logFile_ = dir_.path() + "server.log";
    std::filesystem::create_directories(mediaDir_);
    if (options_.binary.empty()) {
        error_ = "no server binary given";
        return;
    }
    spawn({"--api-port", "0", "--pictures-port", "0", "--pages-port", "0", "--wx-port", "0"});
}

bool DevServerProcess::restart() {
    // Refused while a child is still held, and when no ports are known from an earlier successful
    // start.
    if (pid_ > 0 || ports_.empty()) return false;
    std::vector<std::string> portArgs;
    // Must run before ports_ is cleared, since port() reads it. With "api" at 41234 this adds
    // "--api-port" and "41234"; a listener that was absent gives 0 again.
    for (const auto& [flag, name] : std::vector<std::pair<std::string, std::string>>{
             {"--api-port", "api"}, {"--pictures-port", "pictures"}, {"--pages-port", "pages"}, {"--wx-port", "wechat"}})
        portArgs.insert(portArgs.end(), {flag, std::to_string(port(name))});
    ports_.clear();
    error_.clear();
    return spawn(portArgs);
}

bool DevServerProcess::setFault(const std::string& mode, int delayMs) {
    if (!started()) return false;
    httplib::Client client("127.0.0.1", port("api"));
    auto answer = client.Get("/dev/fault?mode=" + mode + "&delay_ms=" + std::to_string(delayMs));
    // No answer at all, such as a refused connection, counts as failure just like a status other
    // than 200.
    return answer && answer->status == 200;
}

bool DevServerProcess::spawn(const std::vector<std::string>& portArgs) {
    const Options& options = options_;
    std::string readyFile = dir_.path() + "ready";
    // A ready file left by the previous run would make a restart look ready at once.
    std::filesystem::remove(readyFile);
    std::vector<std::string> args = {options.binary};
    args.insert(args.end(), portArgs.begin(), portArgs.end());
    args.insert(args.end(), {"--db", dir_.path() + "state.db", "--media", mediaDir_, "--ready-file", readyFile,
                             "--fixed-time", std::to_string(options.fixedTime)});
    if (!options.certFile.empty()) {
        args.insert(args.end(), {"--cert", options.certFile, "--key", options.keyFile});
    }
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

    // The child gets this process's environment without any of the server's
    // own settings, then exactly the ones asked for.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZQFZ_", 5) != 0) env.emplace_back(*e);
    if (!options.signKey.empty()) env.push_back("ZQFZ_SIGN_KEY=" + options.signKey);
    if (!options.weChatAppId.empty()) env.push_back("ZQFZ_WX_APP_ID=" + options.weChatAppId);
    if (!options.weChatAppSecret.empty()) env.push_back("ZQFZ_WX_APP_SECRET=" + options.weChatAppSecret);

    // posix_spawn takes arrays of pointers ended by a null. They point into the strings of args
    // and env, so neither may change before the call.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // A restart appends to the log, so output() tells both runs.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Standard error becomes a copy of the already opened standard output, so both go to the log;
    // the open has to come first.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int rc = posix_spawn(&pid_, options.binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and need not set errno. pid_ is not reliable
    // after a failure, so it is reset.
    if (rc != 0) {
        pid_ = -1;
        error_ = "cannot start " + options.binary + ": " + std::strerror(rc);
        return false;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG gives 0 while the child runs. Getting its pid means it has exited and is now
        // reaped, so the number must not be signalled again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "the server exited at start:\n" + output();
            return false;
        }
        if (std::filesystem::exists(readyFile)) {
            std::istringstream lines(readFile(readyFile));
            std::string line;
            while (std::getline(lines, line)) {
                size_t eq = line.find('=');
                // A line "api=41234" sets ports_["api"] to 41234; lines without "=" are skipped.
                if (eq != std::string::npos) ports_[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
            }
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child may still be running here. pid_ is kept so that stop() or the destructor can end
    // it, while the empty ports_ makes started() false.
    error_ = "the server did not get ready:\n" + output();
    return false;
}

// The body runs before the members are destroyed, so the server has ended before dir_ goes.
DevServerProcess::~DevServerProcess() {
    stop();
}

int DevServerProcess::port(const std::string& name) const {
    auto it = ports_.find(name);
    return it == ports_.end() ? 0 : it->second;
}

std::string DevServerProcess::output() const {
    return readFile(logFile_);
}

bool DevServerProcess::stop() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A server ended by the signal itself, without exiting on its own, also gives false.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait that reaps the child can follow.
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return false;
}

}  // namespace testsupport
