#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Opened TTF faces by (file, size, bold). A font file that is not among the
// resources may be mapped to an installed face, chosen by its family name:
// the game's "fonts/SourceHanSansCN-Normal.ttf" maps to Noto Sans CJK SC.
// Bold is synthetic, so it measures the same on every machine with the face.
class FontCache {
public:
    static FontCache* getInstance();
    static void destroyInstance();

    // Pixel size; null (and a warning once) when no face can be found.
    // Each open face of the CJK collection costs milliseconds to open and a
    // few megabytes to keep, while changing the size of an open one is cheap:
    // each face and style keeps kFontsPerStyle fonts open, and a size none of
    // them has takes the least recently used one. So the font returned is
    // only good until the next getFont call: use it and let it go, never
    // keep it across another getFont (of any file, size or style).
    TTF_Font* getFont(const std::string& file, int pixelSize, bool bold);
    // An open font holds about 2.5 MB: three per style keep the play-through
    // some 5 MB lower than four do, and its frames no slower.
    static constexpr size_t kFontsPerStyle = 3;
    // TTF fonts open now, over every face and style.
    size_t openFontCount() const;

    // When `file` is not found through the search paths, use the face named
    // `family` inside `path` (a font file or collection).
    void addFallback(const std::string& file, const std::string& path, const std::string& family);
    // Font used for any font file that is neither found nor mapped.
    void setDefaultFace(const std::string& path, const std::string& family);

    void clear();

private:
    FontCache();
    ~FontCache();

    struct Face {
        std::string path;
        long index = 0;
        bool found = false;
    };
    const Face& resolve(const std::string& file);
    Face openFamily(const std::string& path, const std::string& family);

    std::map<std::string, std::pair<std::string, std::string>> fallbacks_;
    std::pair<std::string, std::string> defaultFace_;
    std::map<std::string, Face> faces_;
    std::map<std::pair<std::string, std::string>, Face> families_;  // by (path, family)
    struct Open {
        TTF_Font* font = nullptr;
        int size = 0;
        unsigned long long lastUse = 0;
    };
    // The fonts of one face in one style; `failed` once opening one more
    // failed, so it is not tried (and warned about) on every ask.
    struct Pool {
        std::vector<Open> fonts;
        bool failed = false;
    };
    // By (path, face index, bold): files mapped to the same face share it.
    std::map<std::tuple<std::string, long, bool>, Pool, std::less<>> pools_;
    unsigned long long useCounter_ = 0;
};

}  // namespace engine
