#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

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

void FontCache::clear() {
    for (auto& f : fonts_)
        if (f.second.font) TTF_CloseFont(f.second.font);
    fonts_.clear();
    faces_.clear();
}

void FontCache::addFallback(const std::string& file, const std::string& path, const std::string& family) {
    fallbacks_[file] = {path, family};
    clear();
}

void FontCache::setDefaultFace(const std::string& path, const std::string& family) {
    defaultFace_ = {path, family};
    clear();
}

FontCache::Face FontCache::openFamily(const std::string& path, const std::string& family) {
    Face face;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 12);
    if (!probe) return face;
    const long count = TTF_FontFaces(probe);
    TTF_CloseFont(probe);
    for (long i = 0; i < count; ++i) {
        TTF_Font* f = TTF_OpenFontIndex(path.c_str(), 12, i);
        if (!f) continue;
        const char* name = TTF_FontFaceFamilyName(f);
        const bool match = name && family == name;
        TTF_CloseFont(f);
        if (match) {
            face.path = path;
            face.index = i;
            face.found = true;
            return face;
        }
    }
    return face;
}

FontCache::Face FontCache::resolve(const std::string& file) {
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
    faces_[file] = face;
    return face;
}

TTF_Font* FontCache::getFont(const std::string& file, int pixelSize, bool bold) {
    if (pixelSize <= 0) pixelSize = 1;
    const auto key = std::make_tuple(file, pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUse = ++useCounter_;
        return it->second.font;
    }
    if (fonts_.size() >= kMaxOpenFonts) {
        auto oldest = fonts_.begin();
        for (auto f = fonts_.begin(); f != fonts_.end(); ++f)
            if (f->second.lastUse < oldest->second.lastUse) oldest = f;
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    const Face face = resolve(file);
    TTF_Font* font = nullptr;
    if (face.found) {
        font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
        if (!font) logWarn("cannot open font %s: %s", face.path.c_str(), TTF_GetError());
    }
    if (font) {
        // Light hinting keeps glyph shapes close to the outline at every size.
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(font, 1);
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    fonts_[key] = Open{font, ++useCounter_};
    return font;
}

}  // namespace engine
