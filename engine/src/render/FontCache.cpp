/*
 * Turns a requested font file name and size into an open SDL_ttf font. resolve() picks the face,
 * from the file itself or a fallback, and getFont() takes a font from the pool for that face and
 * boldness, opening or re-sizing one as needed. The cache owns the fonts: a later getFont() may
 * re-size one it returned before, and clear() closes them all. No lock is taken, so calls must not
 * overlap.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

FontCache* g_instance = nullptr;

constexpr const char* kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNotoCJKFamily = "Noto Sans CJK SC";

}  // namespace

FontCache* FontCache::getInstance() {
    if (!g_instance) g_instance = new FontCache();
    return g_instance;
}

void FontCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FontCache::FontCache() {
    if (!TTF_WasInit() && TTF_Init() != 0) logError("font library: %s", TTF_GetError());
    fallbacks_["fonts/SourceHanSansCN-Normal.ttf"] = {kNotoCJK, kNotoCJKFamily};
    defaultFace_ = {kNotoCJK, kNotoCJKFamily};
}

FontCache::~FontCache() {
    clear();
}

// Drops the remembered lookups along with the fonts, since a new fallback or default may change
// what a name resolves to. The fallback table and the default face are kept.
void FontCache::clear() {
    for (auto& pool : pools_)
        for (Open& f : pool.second.fonts) TTF_CloseFont(f.font);
    pools_.clear();
    faces_.clear();
    families_.clear();
}

size_t FontCache::openFontCount() const {
    size_t n = 0;
    for (auto& pool : pools_) n += pool.second.fonts.size();
    return n;
}

void FontCache::addFallback(const std::string& file, const std::string& path, const std::string& family) {
    fallbacks_[file] = {path, family};
    clear();
}

void FontCache::setDefaultFace(const std::string& path, const std::string& family) {
    defaultFace_ = {path, family};
    clear();
}

// Opening a face of the collection takes milliseconds, so each
// (collection, family) is looked for once, and the first face opened also
// tells how many there are.
FontCache::Face FontCache::openFamily(const std::string& path, const std::string& family) {
    const auto key = std::make_pair(path, family);
    auto known = families_.find(key);
    if (known != families_.end()) return known->second;
    Face face;
    // One is only a start value that lets the loop run; face 0 then gives the real count. With 5
    // faces and the match at index 2, faces 0, 1 and 2 are opened.
    long count = 1;
    for (long i = 0; i < count && !face.found; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 12, i);
        if (!f) {
            // Without face 0 the count stays unknown, so the search ends; a later face that fails
            // is merely skipped.
            if (i == 0) break;
            continue;
        }
        if (i == 0) count = TTF_FontFaces(f);
        const char* name = TTF_FontFaceFamilyName(f);
        if (name && family == name) {
            face.path = path;
            face.index = i;
            face.found = true;
        }
        TTF_CloseFont(f);
    }
    families_[key] = face;
    return face;
}

// Tries the file itself, then its own fallback, then the default face. The answer is stored even
// when nothing is found, so the warning comes once per name until clear(). The reference points
// into faces_ and is valid no longer than that.
const FontCache::Face& FontCache::resolve(const std::string& file) {
    auto known = faces_.find(file);
    if (known != faces_.end()) return known->second;
    Face face;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (!full.empty()) {
        face.path = full;
        face.found = true;
    } else {
        auto fb = fallbacks_.find(file);
        if (fb != fallbacks_.end()) face = openFamily(fb->second.first, fb->second.second);
        if (!face.found && !defaultFace_.first.empty()) {
            face = openFamily(defaultFace_.first, defaultFace_.second);
            if (face.found)
                logDebug("font %s not found; using %s", file.c_str(), defaultFace_.second.c_str());
        }
        if (!face.found) logWarn("no font for %s", file.c_str());
    }
    return faces_[file] = face;
}

TTF_Font* FontCache::getFont(const std::string& file, int pixelSize, bool bold) {
    // Sizes asked for are at least 1, which leaves 0 free to mark a font whose size is unknown.
    if (pixelSize <= 0) pixelSize = 1;
    const Face& face = resolve(file);
    if (!face.found) return nullptr;
    // Keyed by the resolved face, so two names that end at the same face share their fonts.
    auto at = pools_.find(std::forward_as_tuple(face.path, face.index, bold));
    if (at == pools_.end()) at = pools_.emplace(std::make_tuple(face.path, face.index, bold), Pool{}).first;
    Pool& pool = at->second;
    for (Open& f : pool.fonts)
        if (f.size == pixelSize) {
            f.lastUse = ++useCounter_;
            return f.font;
        }
    if (pool.fonts.size() < kFontsPerStyle && !pool.failed) {
        TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
        if (font) {
            // Light hinting keeps glyph shapes close to the outline at every size.
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            TTF_SetFontKerning(font, 1);
            if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
            pool.fonts.push_back(Open{font, pixelSize, ++useCounter_});
            return font;
        }
        logWarn("cannot open font %s: %s", face.path.c_str(), TTF_GetError());
        pool.failed = true;  // the fonts already open still serve every size
    }
    if (pool.fonts.empty()) return nullptr;
    // A re-sized font measures and draws as one opened at that size, and
    // keeps its hinting, kerning and style.
    Open& oldest = *std::min_element(pool.fonts.begin(), pool.fonts.end(),
                                     [](const Open& a, const Open& b) { return a.lastUse < b.lastUse; });
    oldest.lastUse = ++useCounter_;
    if (TTF_SetFontSize(oldest.font, pixelSize) != 0) {
        logWarn("cannot set font %s to %d px: %s", face.path.c_str(), pixelSize, TTF_GetError());
        oldest.size = 0;  // no size asked for matches it now
        return nullptr;
    }
    oldest.size = pixelSize;
    return oldest.font;
}

}  // namespace engine
