// zqfz-devserver: the local backend that the game talks to during development.
#include <pthread.h>
#include <signal.h>

#include <cstdio>

#include "DevServer.h"
#include "DevServerSettings.h"
#include "ServerLog.h"

int main(int argc, char** argv) {
    // Every thread inherits the mask; the main thread alone waits for the
    // signals and shuts the listeners down in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    devserver::DevServerSettings settings;
    std::string error;
    if (!devserver::DevServerSettings::parse(argc, argv, settings, error)) {
        std::fprintf(stderr, "zqfz-devserver: %s\n%s", error.c_str(),
                     devserver::DevServerSettings::usage().c_str());
        return 2;
    }
    if (settings.help) {
        std::printf("%s", devserver::DevServerSettings::usage().c_str());
        return 0;
    }

    std::string readyFile = settings.readyFile;
    devserver::DevServer server(std::move(settings));
    if (!server.start(error)) {
        std::fprintf(stderr, "zqfz-devserver: %s\n", error.c_str());
        return 1;
    }
    for (const auto& l : server.listeners())
        std::printf("listening %s=127.0.0.1:%d\n", l.name.c_str(), l.port);
    std::fflush(stdout);
    if (!readyFile.empty() && !server.writeReadyFile(readyFile, error)) {
        std::fprintf(stderr, "zqfz-devserver: %s\n", error.c_str());
        return 1;
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    devserver::ServerLog::line(signal == SIGINT ? "stopping (SIGINT)" : "stopping (SIGTERM)");
    server.stop();
    return 0;
}
