// Checks the placeholder resources against res/images.tsv and the layouts'
// needs: every picture built at its listed size, swapped pictures of one size,
// head masks that cut a clean disc, real MP3 effects, and no picture that the
// game's code names without the manifest knowing it.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const double kPointsPerPixel = 1.0 / 2.1866667;  // content scale 2048 / 768 x 0.82
const double kDesignWidth = 768;

// One row of the table. An empty group means the picture does not swap with another.
struct Entry {
    std::string name, style, colour, label, group;
    int width = 0, height = 0;
    // A picture 164 pixels wide covers 75 points.
    double widthPt() const { return width * kPointsPerPixel; }
    double heightPt() const { return height * kPointsPerPixel; }
};

// Bad lines are collected instead of stopping the read, so the remaining rows can still be
// checked.
struct Manifest {
    std::vector<Entry> entries;
    std::vector<std::string> problems;  // malformed lines
    // The pointer leads into entries, so it holds only while that vector is unchanged.
    const Entry* find(const std::string& name) const {
        for (const Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
};

// Columns are taken by position: name, width, height, style, colour, label and group; the eighth
// is only counted.
Manifest readManifest() {
    Manifest m;
    std::ifstream in(std::string(ZQFZ_SOURCE_DIR) + "/res/images.tsv");
    std::string line;
    // The first line holds the headings: it is read and dropped, and only its absence is a
    // problem.
    if (!std::getline(in, line)) {
        m.problems.push_back("res/images.tsv is missing or empty");
        return m;
    }
    int n = 1;
    while (std::getline(in, line)) {
        ++n;
        if (line.empty()) continue;
        std::vector<std::string> c;
        std::string cell;
        std::istringstream cells(line);
        while (std::getline(cells, cell, '\t')) c.push_back(cell);
        // getline gives no cell after a final tab, so an empty last column is added by hand.
        // Without this, seven cells followed by a tab would count as 7 columns and the row would
        // be rejected.
        if (!line.empty() && line.back() == '\t') c.emplace_back();
        if (c.size() != 8) {
            m.problems.push_back("line " + std::to_string(n) + " has " + std::to_string(c.size()) +
                                 " columns");
            continue;
        }
        Entry e;
        e.name = c[0];
        // atoi turns text that is no number into 0, which the test for sizes above 0 then reports.
        e.width = std::atoi(c[1].c_str());
        e.height = std::atoi(c[2].c_str());
        e.style = c[3];
        e.colour = c[4];
        e.label = c[5];
        e.group = c[6];
        m.entries.push_back(e);
    }
    return m;
}

// Read once, on first use, and shared by the tests. It never changes afterwards, so pointers to
// its entries stay valid for the whole run.
const Manifest& manifest() {
    static const Manifest m = readManifest();
    return m;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The built picture as RGBA32, or null.
Surface loadBuilt(const std::string& name) {
    // The conversion makes a second surface and raw frees the first on return. The fixed format is
    // what lets pixel() count on four bytes in the order red, green, blue, alpha.
    Surface raw(IMG_Load((std::string(ZQFZ_RES_DIR) + "/" + name).c_str()));
    if (!raw) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Does no range check, so callers must keep x and y inside the surface. Index 3 of the result is
// alpha.
const uint8_t* pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4;
}

// The sizes are compared first, as the subtraction would wrap round for a tail longer than s.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The manifest must not list these names, while the source may use them freely.
const std::set<std::string> kBuiltAtRunTime = {"share_image.jpg", "user_head_image.jpg"};
const char* kPictureLevelFolder = "caiLevelImages/";

// String literals of a C++ source, comments and character literals skipped.
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    // Each branch leaves i on the last character it used up, and the loop's ++i steps past it. A
    // literal is used up whole, so the slashes in "a//b" do not start a comment, and a quoted name
    // inside a comment is not collected.
    for (size_t i = 0; i < src.size(); ++i) {
        char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            // find stopped at the star; this moves on to the slash.
            ++i;
        } else if (c == '\'') {
            // Stepping over the character after a backslash keeps '\'' from ending early. Skipping
            // the whole literal keeps '"' from opening a string.
            for (++i; i < src.size() && src[i] != '\''; ++i)
                if (src[i] == '\\') ++i;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // A raw string ends only at its own delimiter: for R"sql(x)sql" the closing text is
            // )sql" and the literal is x. Quotes inside the raw text therefore do not split it.
            std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t end = src.find(close, open);
            if (end == std::string::npos) break;
            out.push_back(src.substr(open + 1, end - open - 1));
            i = end + close.size() - 1;
        } else if (c == '"') {
            std::string lit;
            for (++i; i < src.size() && src[i] != '"'; ++i) {
                // Escapes are kept as written, so a\"b stays four characters long, and the escaped
                // quote does not end the literal.
                if (src[i] == '\\' && i + 1 < src.size()) lit += src[i++];
                lit += src[i];
            }
            out.push_back(lit);
        }
    }
    return out;
}

}  // namespace

TEST(ResourceManifest, ListsEveryImageOnceUnderAUsableName) {
    const Manifest& m = manifest();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(m.problems.empty()) << m.problems.front();
    // A floor on the count, so that a table cut short cannot pass just because few rows are left
    // to check.
    EXPECT_GE(m.entries.size(), 200u);
    std::set<std::string> seen;
    // "signin/signin_bg.png" fits; a hyphen, a space, a leading slash or an upper-case extension
    // does not.
    const std::regex usable(R"re([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*\.(png|jpg))re");
    for (const Entry& e : m.entries) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(seen.insert(e.name).second) << "listed twice";
        EXPECT_TRUE(std::regex_match(e.name, usable));
        // rfind with position 0 looks only at the start of the name, so it returns 0 exactly when
        // the name begins with the folder.
        EXPECT_NE(e.name.rfind(kPictureLevelFolder, 0), 0u) << "picture levels come from the content builder";
        EXPECT_EQ(kBuiltAtRunTime.count(e.name), 0u) << "written at run time, not a resource";
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
        EXPECT_FALSE(e.style.empty());
    }
}

TEST(ResourceManifest, EveryImageIsBuiltAtItsListedSize) {
    for (const Entry& e : manifest().entries) {
        SCOPED_TRACE(e.name);
        Surface s = loadBuilt(e.name);
        // A picture that cannot be loaded ends the test here, since its size cannot be read; a
        // wrong size is reported and the loop goes on.
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, e.width);
        EXPECT_EQ(s->h, e.height);
    }
}

TEST(ResourceManifest, ImagesThatSwapInPlaceShareOneSize) {
    const Manifest& m = manifest();
    std::map<std::string, const Entry*> firstOfGroup;
    for (const Entry& e : m.entries) {
        if (e.group.empty()) continue;
        SCOPED_TRACE(e.name + " in group " + e.group);
        // emplace keeps an entry that is already there, so each picture is compared with the first
        // of its group, and the first with itself.
        auto it = firstOfGroup.emplace(e.group, &e).first;
        EXPECT_EQ(e.width, it->second->width) << "unlike " << it->second->name;
        EXPECT_EQ(e.height, it->second->height) << "unlike " << it->second->name;
    }
    // A pressed or highlighted picture replaces its normal one: same group.
    struct Form {
        std::string pressedTail, normalTail;
    };
    // "play_on_btn.png" needs "play_btn.png", and "tab_on.png" needs "tab.png". No name has both
    // endings, so the break below skips nothing.
    const std::vector<Form> forms = {{"_on_btn.png", "_btn.png"}, {"_on.png", ".png"}};
    for (const Entry& e : m.entries)
        for (const Form& f : forms) {
            if (!endsWith(e.name, f.pressedTail)) continue;
            std::string normal = e.name.substr(0, e.name.size() - f.pressedTail.size()) + f.normalTail;
            SCOPED_TRACE(e.name + " / " + normal);
            const Entry* n = m.find(normal);
            ASSERT_NE(n, nullptr) << "pressed form without its normal form";
            EXPECT_FALSE(e.group.empty());
            EXPECT_EQ(e.group, n->group);
            break;
        }
    // Fails when the group column has been largely emptied, in which case the checks above would
    // have little to compare.
    EXPECT_GT(firstOfGroup.size(), 40u);
}

TEST(ResourceManifest, HeadMasksAreOpaqueDiscsOnTransparentCorners) {
    int masks = 0;
    for (const Entry& e : manifest().entries) {
        if (e.style != "mask") continue;
        ++masks;
        SCOPED_TRACE(e.name);
        Surface s = loadBuilt(e.name);
        ASSERT_NE(s, nullptr);
        // r is the radius of the largest disc that fits. In a 100 x 100 mask it is 50, so the
        // outer samples lie 35 pixels from the centre, at 15 and 85, clear of the soft edge.
        int w = s->w, h = s->h, r = std::min(w, h) / 2;
        const int inside[][2] = {{w / 2, h / 2},
                                 {w / 2 - r * 7 / 10, h / 2},
                                 {w / 2 + r * 7 / 10, h / 2},
                                 {w / 2, h / 2 - r * 7 / 10},
                                 {w / 2, h / 2 + r * 7 / 10}};
        for (const auto& p : inside) EXPECT_EQ(pixel(s.get(), p[0], p[1])[3], 255) << p[0] << "," << p[1];
        const int corners[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
        for (const auto& p : corners) EXPECT_EQ(pixel(s.get(), p[0], p[1])[3], 0) << p[0] << "," << p[1];
    }
    EXPECT_EQ(masks, 3);  // main_head_samll_bg, main_head_bg, share_app_logo
}

TEST(ResourceManifest, SizesFitTheLayouts) {
    const Manifest& m = manifest();
    auto get = [&](const std::string& name) {
        const Entry* e = m.find(name);
        EXPECT_NE(e, nullptr) << name;
        static const Entry none;
        return e ? *e : none;
    };
    Entry cell = get("jlplay_box_white.png"), box = get("caiplay_box_white.png");
    Entry fill = get("jlsuccess_bar.png"), track = get("jlsuccess_bar_bg.png");
    Entry day = get("signin/signin_day_bg.png"), panel = get("signin/signin_bg.png");
    struct Case {
        const char* rule;
        double value, lo, hi;
    };
    const Case cases[] = {
        {"crossword cell, points", cell.widthPt(), 68, 76},
        {"eight candidates and gaps from x = w, points", 8.5 * cell.widthPt() + 14, 0, kDesignWidth},
        {"picture box, points", box.widthPt(), 88, 96},
        {"four answer boxes at 1.5 widths span 6 widths", 6 * box.widthPt(), 0, kDesignWidth},
        {"crossword cursor shown at 0.95 covers the cell",
         get("jlplay_box_anim_1.png").width * 0.95 / cell.width, 0.98, 1.03},
        {"picture cursor shown at 0.95 covers the box",
         get("caiplay_box_anim_1.png").width * 0.95 / box.width, 0.98, 1.03},
        {"progress fill over track width", double(fill.width) / track.width, 0.48, 0.52},
        {"progress track over fill height", double(track.height) / fill.height, 1.1, 1.3},
        {"cash-out box over screen width", get("cash_out_box.png").widthPt() / kDesignWidth, 0.2, 0.29},
        // Rows from x0 = 0.15 w: the row of 4 is centred at l = 0.212 w, the row of 3 at l = 0.219 w.
        {"day card over check-in panel width: rows of 3 and 4 centred in it", double(day.width) / panel.width,
         0.212, 0.219},
        {"check-in mode item over panel width: the pair at x0 + 0.5l and x0 + 2l centred in it",
         double(get("signin/signin_mode_general_bg.png").width) / panel.width, 0.27, 0.29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_GE(c.value, c.lo);
        EXPECT_LE(c.value, c.hi);
    }
    // Backgrounds scaled by the screen height must still cover its width.
    for (const Entry& e : m.entries) {
        if (e.style != "background-h") continue;
        EXPECT_GE(double(e.width) / e.height, 9.0 / 16.0 - 1e-9) << e.name;
    }
}

TEST(ResourceManifest, AnimationFramesDifferVisibly) {
    // Frames keep the order of the table within their group, so the neighbours compared below are
    // successive frames.
    std::map<std::string, std::vector<const Entry*>> frames;
    for (const Entry& e : manifest().entries)
        if (endsWith(e.style, "-frame")) frames[e.group].push_back(&e);
    EXPECT_EQ(frames.size(), 4u);  // cursors of both boards, the hand, the shower coins
    for (const auto& group : frames) {
        ASSERT_GE(group.second.size(), 2u) << group.first;
        for (size_t i = 1; i < group.second.size(); ++i) {
            const Entry &a = *group.second[i - 1], &b = *group.second[i];
            SCOPED_TRACE(a.name + " vs " + b.name);
            Surface sa = loadBuilt(a.name), sb = loadBuilt(b.name);
            ASSERT_TRUE(sa && sb);
            int differing = 0;
            // The bounds come from sa alone, so both frames need the same size, which the group
            // test demands.
            for (int y = 0; y < sa->h; ++y)
                for (int x = 0; x < sa->w; ++x) {
                    const uint8_t *pa = pixel(sa.get(), x, y), *pb = pixel(sb.get(), x, y);
                    // d ends as the largest difference among the four channels, so a change in
                    // alpha alone counts as well.
                    int d = 0;
                    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(pa[k] - pb[k]));
                    if (d > 40) ++differing;
                }
            // More than a fiftieth of the pixels must differ: in a 100 x 100 frame, at least 201.
            EXPECT_GT(differing, sa->w * sa->h / 50);
        }
    }
}

TEST(ResourceManifest, SoundEffectsAreMp3Files) {
    for (const char* name : {"gradeup", "pass", "coin", "onError", "onclick"}) {
        std::string path = std::string(ZQFZ_RES_DIR) + "/sound/" + name + ".mp3";
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in);
        // The extra parentheses round the first argument keep this from being parsed as a function
        // declaration.
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // Also makes sure that the ten bytes of a tag header can be read below.
        ASSERT_GT(bytes.size(), 1000u);
        size_t start = 0;
        // The tag stores its length in four bytes of seven bits each, without its own 10-byte
        // header. Length bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at byte 267.
        if (bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3')  // skip an ID3v2 tag
            start = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 |
                          (bytes[9] & 0x7f));
        ASSERT_LT(start + 4, bytes.size());
        // Frame sync, MPEG-1, layer III.
        EXPECT_EQ(bytes[start], 0xFF);
        // A second byte of 0xFB passes this and the next two checks: its masked values are 0xE0,
        // 0x18 and 0x02. The lowest bit is not tested, so 0xFA passes too.
        EXPECT_EQ(bytes[start + 1] & 0xE0, 0xE0);
        EXPECT_EQ(bytes[start + 1] & 0x18, 0x18);
        EXPECT_EQ(bytes[start + 1] & 0x06, 0x02);
    }
}

TEST(ResourceManifest, EveryImageNamedInTheSourceIsListed) {
    fs::path src = fs::path(ZQFZ_SOURCE_DIR) / "src";
    if (!fs::is_directory(src)) return;  // no game source yet: nothing can be missing
    const std::regex imageName(R"re([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*\.(png|jpg))re");
    std::set<std::string> listed;
    for (const Entry& e : manifest().entries) listed.insert(e.name);
    int checked = 0;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        std::string ext = file.path().extension().string();
        // Directories are skipped here, but the iterator still goes down into them.
        if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc"))
            continue;
        std::ifstream in(file.path());
        std::stringstream text;
        // The file is read whole because block comments and raw strings can run over several
        // lines.
        text << in.rdbuf();
        for (const std::string& lit : stringLiterals(text.str())) {
            // Only whole names: pieces such as ".png" or "main_hand_" are joined at run time.
            if (!std::regex_match(lit, imageName)) continue;
            // The first test keeps these same names out of the manifest, so looking them up would
            // fail.
            if (lit.rfind(kPictureLevelFolder, 0) == 0 || kBuiltAtRunTime.count(lit)) continue;
            ++checked;
            EXPECT_EQ(listed.count(lit), 1u) << lit << " named in " << file.path().string();
        }
    }
    // The count is printed, not tested, so a run that matched no names shows as 0.
    std::printf("checked %d image names in the source\n", checked);
}
