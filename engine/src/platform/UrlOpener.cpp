/*
 * Sends a web address either to a handler the program has installed or, with none set, to xdg-open
 * as a detached process. The handler lives in one function-local static guarded by g_mutex. The
 * test for http and https belongs to the xdg-open route; a handler receives the address as it was
 * passed.
 */
#include "engine/platform/UrlOpener.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex g_mutex;
UrlOpener::Handler& handler() {
    static UrlOpener::Handler h;
    return h;
}

// Returns the first executable match as an absolute path, or "" if there is none. Empty and
// relative PATH entries are skipped, so the working directory has no say. For "/a:/b" start goes
// 0, 3, 6, and 6 > 5 ends the loop.
std::string findInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

}  // namespace

void UrlOpener::setHandler(Handler h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler() = std::move(h);
}

void UrlOpener::resetHandler() {
    setHandler(nullptr);
}

void UrlOpener::openURL(const std::string& url) {
    // Copied under the lock but called after its release: a handler that calls setHandler() would
    // otherwise deadlock on g_mutex.
    Handler current;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        current = handler();
    }
    if (current) {
        current(url);
    } else {
        openWithSystemBrowser(url);
    }
}

bool UrlOpener::isWebAddress(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8)) head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool web = head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
    if (!web) return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::openWithSystemBrowser(const std::string& url) {
    if (!isWebAddress(url)) {
        logWarn("not opening an address that is not http or https");
        return false;
    }
    std::string program = findInPath("xdg-open");
    if (program.empty()) {
        log("open URL (no xdg-open here): %s", url.c_str());
        return false;
    }
    // Fork twice so the browser's launcher is not our child and leaves no zombie.
    pid_t child = fork();
    if (child < 0) {
        logWarn("cannot start xdg-open");
        return false;
    }
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()),
                                  nullptr};
            execv(program.c_str(), argv);
            // _exit() skips the atexit handlers and stdio buffers inherited from the parent, which
            // must run only there.
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    // Reaps the middle process, which exits at once. The result true tells that a launch was
    // begun, not that a browser opened.
    waitpid(child, &status, 0);
    return true;
}

}  // namespace engine
