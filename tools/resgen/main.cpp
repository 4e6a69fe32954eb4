// Draws the placeholder pictures listed in res/images.tsv and synthesises the
// sound effects, so the game runs without artwork of its own.
//
//   resgen images <manifest> <out-dir> <font-file>
//   resgen sounds <wav-dir>

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Canvas.h"
#include "ImageDrawer.h"
#include "Manifest.h"
#include "TextPainter.h"
#include "ToneSynth.h"

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Chooses the format by the name's ending: ".jpg" gives JPEG, anything else PNG. JPEG has no
// alpha, so the caller's canvas itself is flattened first.
bool save(Canvas& canvas, const std::string& path, std::string* error) {
    bool jpeg = endsWith(path, ".jpg");
    if (jpeg) canvas.flattenOnWhite();
    // The surface borrows the canvas's pixels instead of copying them, so the canvas has to
    // outlive it, and SDL_FreeSurface leaves that memory alone. The pitch assumes 4 bytes per
    // pixel without row padding.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(canvas.data(), canvas.width(), canvas.height(), 32,
                                                        canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        *error = SDL_GetError();
        return false;
    }
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) *error = path + ": " + IMG_GetError();
    return rc == 0;
}

// Returns the process exit code. The manifest and its styles are checked first, then fonts are set
// up, and only then do threads start drawing.
int makeImages(const std::string& manifestPath, const std::string& outDir, const std::string& fontPath) {
    auto started = std::chrono::steady_clock::now();
    std::vector<ImageSpec> entries;
    std::string error;
    if (!Manifest::load(manifestPath, &entries, &error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    // Checking every style before drawing means a misspelt one ends the run before an image is
    // written.
    for (const ImageSpec& s : entries)
        if (!ImageDrawer::knowsStyle(s.style)) {
            std::fprintf(stderr, "resgen: %s: unknown style '%s'\n", s.name.c_str(), s.style.c_str());
            return 1;
        }
    if (!TextPainter::init(fontPath, "Noto Sans CJK SC", &error)) {
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    // Shared by the workers: each next++ hands out a different index, so no entry is drawn twice
    // and the entries need no lock.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    auto worker = [&] {
        // failed is read before each new entry, so after an error the other workers finish the
        // image in hand and then stop.
        for (size_t i = next++; i < entries.size() && !failed; i = next++) {
            const ImageSpec& entry = entries[i];
            Canvas canvas(entry.width, entry.height);
            std::string why;
            fs::path target = fs::path(outDir) / entry.name;
            // Passing ec keeps create_directories from throwing for a file-system error, which
            // would end the program from inside a thread. A folder that could not be made shows up
            // when save fails.
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            if (!ImageDrawer::draw(entry, canvas, &why) || !save(canvas, target.string(), &why)) {
                std::lock_guard<std::mutex> lock(errorMutex);
                std::fprintf(stderr, "resgen: %s\n", why.c_str());
                failed = true;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    // The workers use the locals above by reference and draw with the cached fonts, so they have
    // to finish before shutdown closes those fonts and before failed is read for the result.
    for (auto& t : pool) t.join();
    TextPainter::shutdown();
    IMG_Quit();
    if (failed) return 1;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("resgen: %zu images in %.2f s\n", entries.size(), secs);
    return 0;
}

int makeSounds(const std::string& wavDir) {
    // As with images, a folder error is not reported here; it surfaces when writeWav cannot open
    // its file.
    std::error_code ec;
    fs::create_directories(wavDir, ec);
    for (const std::string& name : ToneSynth::effectNames()) {
        std::string path = (fs::path(wavDir) / (name + ".wav")).string();
        if (!ToneSynth::writeWav(path, ToneSynth::effect(name))) {
            std::fprintf(stderr, "resgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Exits with 0 on success, 1 when a run fails and 2 for wrong usage. The argument count has to
// match exactly, so an extra argument also prints the usage text.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "images" && argc == 5) return makeImages(argv[2], argv[3], argv[4]);
    if (mode == "sounds" && argc == 3) return makeSounds(argv[2]);
    std::fprintf(stderr,
                 "usage: resgen images <manifest> <out-dir> <font-file>\n       resgen sounds <wav-dir>\n");
    return 2;
}
