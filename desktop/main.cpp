#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <SDL.h>

#include "DesktopHost.h"

namespace {

void usage() {
    std::printf(
        "zqfz-desktop [options]\n"
        "  --frame WxH         screen pixels (default 1080x2340)\n"
        "  --scale S           window size as a part of the frame (default 0.5)\n"
        "  --res DIR           resource folder (default: the build's res folder)\n"
        "  --writable DIR      writable folder (default $ZQFZ_WRITABLE_DIR, else ~/.local/share/zqfz/)\n"
        "  --headless          no window: offscreen driver, fixed 1/60 s frames\n"
        "  --seconds N         headless: seconds of game time to run after the script (default 3)\n"
        "  --script FILE       headless: input script (wait, sleep, tap, drag, type, key, shot, taptext, tapimage,\n"
        "                      settle, ad, seeimage, hearmusic; desktop/README.md)\n"
        "  --screenshot FILE   headless: PNG of the last frame\n"
        "  --seed N            seed the game's one random source (a repeatable pool shuffle)\n"
        "  --frame-log FILE    headless: draw every frame and log its time and screen, then peak memory\n"
        "  --layout-check FILE headless: at each shot, write the screen's texts that are cut, overlap or\n"
        "                      cross their panel's border to FILE, at the frame's width\n"
        "  --demo              the widget demo instead of the game\n"
        "  --check-display     exit 0 when a window can be opened, else say why and exit 1\n");
}

// Whether SDL can open windows on the display the environment names. With an
// X display that does not answer, SDL would fall back to a driver that shows
// nothing and the host would run unseen forever.
bool displayAnswers(std::string& why) {
    // An empty variable counts as unset. When both are set, the message names DISPLAY.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    const std::string named = x && *x ? std::string("DISPLAY=") + x : std::string("WAYLAND_DISPLAY=") + wayland;
    // A failed init leaves nothing to shut down, so this path returns without SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = named + " does not answer (" + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Init can succeed on a driver that draws nowhere, so success alone proves little; only the
    // two drivers that show windows count.
    const bool shows = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    if (!shows) why = named + " does not answer (SDL fell back to " + (driver ? driver : "no driver") + ")";
    // Shut down only after the message is built, because driver is SDL's own string. The probe
    // leaves video closed again for whatever the host sets up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shows;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures are large and come and go with the screens: they get mappings
    // of their own, so what they free goes back to the system at once rather
    // than staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    DesktopOptions options;
    bool checkDisplay = false;
    if (const char* writable = std::getenv("ZQFZ_WRITABLE_DIR")) options.writableDir = writable;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--frame") {
            int w = 0, h = 0;
            if (std::sscanf(value("--frame"), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
                std::fprintf(stderr, "--frame wants WxH, for instance 1080x2340\n");
                return 2;
            }
            options.frameWidth = w;
            options.frameHeight = h;
        } else if (arg == "--scale") {
            const char* text = value("--scale");
            char* end = nullptr;
            options.windowScale = std::strtof(text, &end);
            if (end == text || *end != '\0' || !std::isfinite(options.windowScale) || options.windowScale <= 0) {
                std::fprintf(stderr, "--scale wants a number above 0, for instance 0.5\n");
                return 2;
            }
        } else if (arg == "--res") {
            options.resourceDir = value("--res");
        } else if (arg == "--writable") {
            options.writableDir = value("--writable");
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seconds") {
            const char* text = value("--seconds");
            char* end = nullptr;
            options.seconds = std::strtod(text, &end);
            if (end == text || *end != '\0' || !std::isfinite(options.seconds) || options.seconds < 0) {
                std::fprintf(stderr, "--seconds wants a number of seconds, 0 or more\n");
                return 2;
            }
        } else if (arg == "--script") {
            options.script = value("--script");
        } else if (arg == "--screenshot") {
            options.screenshot = value("--screenshot");
        } else if (arg == "--seed") {
            const char* text = value("--seed");
            char* end = nullptr;
            const unsigned long seed = std::strtoul(text, &end, 10);
            if (!*text || *end || text[0] == '-') {
                std::fprintf(stderr, "--seed wants a whole number, for instance 7\n");
                return 2;
            }
            options.seed = static_cast<uint32_t>(seed);
            options.seeded = true;
        } else if (arg == "--frame-log") {
            options.frameLog = value("--frame-log");
        } else if (arg == "--layout-check") {
            options.layoutCheck = value("--layout-check");
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--check-display") {
            checkDisplay = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (checkDisplay || !options.headless) {
        std::string why;
        const bool answers = displayAnswers(why);
        if (checkDisplay) {
            if (!answers) std::printf("%s\n", why.c_str());
            return answers ? 0 : 1;
        }
        if (!answers) {
            std::fprintf(stderr, "no display: %s; running headless\n", why.c_str());
            options.headless = true;
        }
    }
    DesktopHost host(options);
    return host.run();
}
