#pragma once

#include <map>
#include <string>
#include <tuple>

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

    // Pixel size; null (and a warning once) when no face can be found. The
    // font stays open until the next call of another size: each open face of
    // the CJK collection costs about a megabyte, so only the most recently
    // used kMaxOpenFonts stay open and the others are opened again when asked.
    TTF_Font* getFont(const std::string& file, int pixelSize, bool bold);
    static constexpr size_t kMaxOpenFonts = 16;
    size_t openFontCount() const { return fonts_.size(); }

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
    Face resolve(const std::string& file);
    Face openFamily(const std::string& path, const std::string& family);

    std::map<std::string, std::pair<std::string, std::string>> fallbacks_;
    std::pair<std::string, std::string> defaultFace_;
    std::map<std::string, Face> faces_;
    struct Open {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    std::map<std::tuple<std::string, int, bool>, Open> fonts_;
    unsigned long long useCounter_ = 0;
};

}  // namespace engine
