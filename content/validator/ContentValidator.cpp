#include "ContentValidator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace content {

// Joins the parts as "table where: rule: detail" and drops the empty ones, for example
// "chengyu_base id 7: explanation: ..." or just "app_config: table exists: ...".
std::string ValidationIssue::message() const {
    std::string text = table;
    if (!where.empty()) {
        text += " " + where;
    }
    return text + ": " + rule + (detail.empty() ? "" : ": " + detail);
}

namespace {

using Cell = std::optional<std::string>;
using Row = std::map<std::string, Cell>;

// These tables get the additional test in checkSchema that they declare no constraints; the names
// must match those in kTables.
const std::set<std::string> kConfigTables = {"app_config",    "grade_config", "cash_config",
                                             "friend_config", "honor_config", "tasks_config"};

// Every column the game reads or writes; true marks an integer column.
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> kTables = {
    {"db_version", {{"name", false}, {"versionnum", false}}},
    {"chengyu_level_item",
     {{"id", true},
      {"level_num", true},
      {"frist_chengyu", false},
      {"seq_num", true},
      {"name", false},
      {"name_split", false},
      {"isvertical", true},
      {"fromrow", true},
      {"fromcol", true},
      {"connect_index", true},
      {"connect_word", false},
      {"sourcword_index", true},
      {"soruceword", false},
      {"toword_index", true},
      {"invisible_index", true},
      {"invisible_word", false},
      {"chenyu_pinyin", false},
      {"chenyu_descr", false},
      {"status", true}}},
    {"chengyucai_level",
     {{"id", true},
      {"imagename", false},
      {"resulttext", false},
      {"resulttext_split", false},
      {"chenyu_pinyin", false},
      {"chenyu_descr", false},
      {"status", true}}},
    {"chengyu_words", {{"word", false}}},
    {"chengyu_base",
     {{"id", true},
      {"name", false},
      {"pinyin", false},
      {"abbreviation", false},
      {"derivation", false},
      {"explanation", false},
      {"example", false}}},
    {"qoz_subject_categories",
     {{"id", true},
      {"word_template", false},
      {"parent_category", false},
      {"category", false},
      {"categoryname", false},
      {"ishavechild", true},
      {"showname", false},
      {"image_name", false},
      {"ishot", true},
      {"status", true},
      {"sortby", true}}},
    {"qoz_subjects",
     {{"id", true},
      {"word_template", false},
      {"parent_category", false},
      {"category", false},
      {"category_name", false},
      {"resulttext", false},
      {"resulttext_split", false},
      {"imageurl", false},
      {"imagepath", false},
      {"imagename", false},
      {"level_num", true}}},
    {"qoz_subject_words", {{"word", false}, {"category", false}}},
    {"app_config",
     {{"id", true},
      {"name", false},
      {"cname", false},
      {"startnum", true},
      {"addnum", true},
      {"removenum", true},
      {"config_params", false},
      {"app", true},
      {"type", true},
      {"version_number", false},
      {"remarks", false},
      {"sortby", true},
      {"status", true}}},
    {"grade_config",
     {{"id", true},
      {"grade", true},
      {"grade_name", false},
      {"grade_descr", false},
      {"beginnum", true},
      {"endnum", true},
      {"sortby", true},
      {"status", true},
      {"gold_coin", true},
      {"watch_video", true},
      {"config_params", false}}},
    {"cash_config",
     {{"id", true},
      {"price", true},
      {"price_name", false},
      {"price_descr", false},
      {"goldcoin", true},
      {"is_new", true},
      {"sortby", true},
      {"status", true}}},
    {"friend_config",
     {{"id", true},
      {"active_goldcoin", true},
      {"contribution_percent", true},
      {"share_desc", false},
      {"income_desc", false},
      {"active_desc", false},
      {"config_params", false},
      {"status", true},
      {"scancode_desc", false}}},
    {"honor_config",
     {{"id", true},
      {"honor_no", false},
      {"honor_name", false},
      {"honor_descr", false},
      {"honor_image", false},
      {"level_type", true},
      {"level_num", true},
      {"sortby", true},
      {"status", true},
      {"gold_coin", true},
      {"config_params", false}}},
    {"tasks_config",
     {{"id", true},
      {"tasks_no", false},
      {"tasks_name", false},
      {"tasks_descr", false},
      {"level_type", true},
      {"level_num", true},
      {"sortby", true},
      {"status", true},
      {"gold_coin", true},
      {"config_params", false}}},
};

// Toneless syllables of Mandarin as pinyin spells them.
const char* const kSyllables =
    "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce "
    "cen "
    "ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan chuang chui chun chuo "
    "ci "
    "cong cou cu cuan cui cun cuo da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou "
    "du "
    "duan dui dun duo e ei en eng er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng "
    "gong "
    "gou gu gua guai guan guang gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan "
    "huang "
    "hui hun huo ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke kei "
    "ken "
    "keng kong kou ku kua kuai kuan kuang kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao "
    "lie "
    "lin ling liu lo long lou lu luan lun luo lü lüe ma mai man mang mao me mei men meng mi mian miao mie "
    "min "
    "ming miu mo mou mu na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu "
    "nuan "
    "nuo nü nüe o ou pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang "
    "qiao "
    "qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng ri rong rou ru ruan rui run ruo sa sai "
    "san "
    "sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua shuai shuan shuang "
    "shui "
    "shun shuo si song sou su suan sui sun suo ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu "
    "tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu "
    "xuan "
    "xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun za zai zan zang zao ze zei zen zeng "
    "zha "
    "zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi "
    "zong "
    "zou zu zuan zui zun zuo";

// Names that mean the same thing, so a question answered by one of them is
// also answered by the others.
const std::vector<std::vector<std::string>> kSameThing = {
    {"熊猫", "猫熊", "大熊猫"},
    {"西红柿", "番茄"},
    {"土豆", "马铃薯", "洋芋"},
    {"玉米", "苞米", "玉蜀黍"},
    {"菠萝", "凤梨"},
    {"猕猴桃", "奇异果"},
    {"自行车", "单车", "脚踏车"},
    {"猫头鹰", "夜猫子"},
    {"狮子", "雄狮"},
    {"轮船", "汽船", "游轮", "货轮", "航船"},
    {"飞机", "客机"},
    {"向日葵", "葵花"},
    {"西兰花", "西蓝花", "绿花菜"},
    {"滑冰", "溜冰"},
    {"射箭", "弓箭"},
    {"乌龟", "海龟"},
    {"公交车", "巴士", "公共汽车"},
    {"汽车", "轿车", "小汽车"},
    {"考拉", "树袋熊"},
    {"火车", "列车"},
    {"拳击", "拳套"},
    {"赛马", "骑马", "跑马", "马术"},
};

// Idioms written in more than one order; a line holds one idiom's orders.
const char* const kIdiomVariantText =
#include "IdiomVariants.inc"
    ;

// Every order of an idiom that is written in more than one: a player may
// spell any of them, but the game takes only the level's own.
const std::set<std::string>& idiomVariants() {
    static const std::set<std::string> orders = [] {
        std::set<std::string> out;
        std::istringstream lines(kIdiomVariantText);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string word;
            while (words >> word && word[0] != '#') {
                out.insert(word);
            }
        }
        return out;
    }();
    return orders;
}

// Cuts text into one string per UTF-8 character, so that its size counts characters and not bytes.
// Nothing is rejected: a stray byte becomes an entry of its own.
std::vector<std::string> utf8Chars(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits give the length: 110 starts two bytes, 1110 three and 11110 four.
        // Anything else counts as one, which also guarantees that the loop moves on. A sequence
        // cut off at the end of the text is shortened by substr.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Takes one entry of utf8Chars and joins its payload bits. The bytes e4 b8 ad give 4 << 12, 0x38
// << 6 and 0x2d, together 0x4e2d. An empty string gives 0, which isHanzi refuses.
unsigned codePoint(const std::string& ch) {
    auto b = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
        case 1:
            return b(0);
        case 2:
            return (b(0) & 0x1f) << 6 | (b(1) & 0x3f);
        case 3:
            return (b(0) & 0x0f) << 12 | (b(1) & 0x3f) << 6 | (b(2) & 0x3f);
        case 4:
            return (b(0) & 0x07) << 18 | (b(1) & 0x3f) << 12 | (b(2) & 0x3f) << 6 | (b(3) & 0x3f);
        default:
            return 0;
    }
}

// Accepts the basic block of unified ideographs and its extensions A and B; punctuation, Latin
// letters and digits fall outside.
bool isHanzi(const std::string& ch) {
    unsigned cp = codePoint(ch);
    return (cp >= 0x4e00 && cp <= 0x9fff) || (cp >= 0x3400 && cp <= 0x4dbf) ||
           (cp >= 0x20000 && cp <= 0x2a6df);
}

// Keeps empty pieces and returns at least one, so "a||b" gives three and an empty text gives one
// empty piece. The callers count on this to notice missing characters.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char ch : text) {
        if (ch == sep) {
            out.emplace_back();
        } else {
            out.back() += ch;
        }
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Counts occurrences anywhere in the text, not just at its end; "a.jpg.png" has one ".jpg" and one
// ".png".
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

std::string upper(std::string text) {
    for (auto& ch : text) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return text;
}

// A pinyin syllable with at most one tone mark, on the vowel that carries it.
bool validSyllable(const std::string& syllable, std::string& why) {
    // Maps each marked vowel to its plain letter and tone. The letter v stands for ü, which does
    // not fit in a char.
    static const std::map<std::string, std::pair<char, int>> marks = {
        {"ā", {'a', 1}}, {"á", {'a', 2}}, {"ǎ", {'a', 3}}, {"à", {'a', 4}}, {"ē", {'e', 1}}, {"é", {'e', 2}},
        {"ě", {'e', 3}}, {"è", {'e', 4}}, {"ī", {'i', 1}}, {"í", {'i', 2}}, {"ǐ", {'i', 3}}, {"ì", {'i', 4}},
        {"ō", {'o', 1}}, {"ó", {'o', 2}}, {"ǒ", {'o', 3}}, {"ò", {'o', 4}}, {"ū", {'u', 1}}, {"ú", {'u', 2}},
        {"ǔ", {'u', 3}}, {"ù", {'u', 4}}, {"ǖ", {'v', 1}}, {"ǘ", {'v', 2}}, {"ǚ", {'v', 3}}, {"ǜ", {'v', 4}},
    };
    // Split once on the first call and shared by later ones, as this runs for each syllable of the
    // dictionary.
    static const std::set<std::string> syllables = [] {
        std::set<std::string> s;
        std::istringstream words(kSyllables);
        std::string w;
        while (words >> w) {
            s.insert(w);
        }
        return s;
    }();
    std::string plain;
    // Index of the marked vowel in characters, or -1 while none has been seen. It must count
    // characters because ü takes two bytes.
    int marked = -1;
    int index = 0;
    for (const auto& ch : utf8Chars(syllable)) {
        auto m = marks.find(ch);
        if (m != marks.end()) {
            if (marked >= 0) {
                why = "two tone marks in \"" + syllable + "\"";
                return false;
            }
            marked = index;
            // The plain spelling is built with the mark removed, because the syllable list holds
            // toneless forms only.
            plain += m->second.first == 'v' ? std::string("ü") : std::string(1, m->second.first);
        } else if (ch == "ü" || (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z')) {
            plain += ch;
        } else {
            why = "\"" + syllable + "\" is not lower-case pinyin";
            return false;
        }
        ++index;
    }
    // Whether the syllable exists is settled before the place of the mark, so a misspelt one gets
    // the more useful reason.
    if (!syllables.count(plain)) {
        why = "\"" + syllable + "\" is not a pinyin syllable";
        return false;
    }
    // A syllable without a mark is accepted as the neutral tone.
    if (marked < 0) {
        return true;
    }
    // The mark goes on a or e, on the o of ou, else on the last vowel.
    auto letters = utf8Chars(plain);
    // Index of the letter that should carry the mark. In "lüè" the plain letters are l, ü, e, so
    // the e at 2 is expected, and that is where the mark was found.
    int expected = -1;
    for (int i = 0; i < static_cast<int>(letters.size()); ++i) {
        if (letters[i] == "a" || letters[i] == "e") {
            expected = i;
        }
    }
    // The byte offset serves as a character index because in the listed syllables with "ou" only
    // single-byte letters come before it. "dòu" gives 1, matching its mark.
    if (expected < 0 && plain.find("ou") != std::string::npos) {
        expected = static_cast<int>(plain.find("ou"));
    }
    // Runs only while nothing was chosen above. Scanning from the end settles "iu" and "ui": "liú"
    // expects the u at 2 and "guì" the i at 2.
    for (int i = static_cast<int>(letters.size()) - 1; expected < 0 && i >= 0; --i) {
        const auto& l = letters[i];
        if (l == "i" || l == "o" || l == "u" || l == "ü") {
            expected = i;
        }
    }
    if (marked != expected) {
        why = "tone mark on the wrong vowel in \"" + syllable + "\"";
        return false;
    }
    return true;
}

// Accepts a single file or folder name of letters, digits, "_", "." and "-". Slashes are refused,
// and so are the two dot names, so a name that passes cannot lead out of the folder it is appended
// to.
bool safeSegment(const std::string& segment) {
    if (segment.empty() || segment == "." || segment == "..") {
        return false;
    }
    return std::all_of(segment.begin(), segment.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '-';
    });
}

// Reads the size from the header alone, without decoding the picture. False means that the size is
// unknown, as for a JPEG or a file shorter than 24 bytes, and not necessarily that the picture is
// bad.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' ||
        head[3] != 'G') {
        return false;
    }
    // Width and height follow each other as big-endian numbers, so the bytes 00 00 02 80 make 640.
    w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
    h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
    return w > 0 && h > 0;
}

class Checker {
public:
    Checker(sqlite3* db, const ValidationOptions& options, std::vector<ValidationIssue>& out)
        : db_(db), options_(options), out_(out) {}

    // The order carries data. The dictionary comes first; picture levels supply the characters
    // that the filler check refuses, categories supply the leaves that questions are matched with,
    // and chain levels supply the highest level that the grades must reach. A table that is not
    // usable is skipped here, having been reported by checkSchema.
    void run() {
        checkSchema();
        loadDictionary();
        if (ok("db_version")) checkVersion();
        if (ok("chengyu_level_item")) checkChainLevels();
        if (ok("chengyucai_level")) checkPictureLevels();
        if (ok("chengyu_words")) checkFillerChars();
        if (ok("chengyu_base")) checkDictionary();
        if (ok("qoz_subject_categories")) checkCategories();
        if (ok("qoz_subjects") && ok("qoz_subject_words")) checkQuestions();
        if (ok("app_config")) checkAppConfig();
        if (ok("grade_config") && ok("chengyu_level_item")) checkGrades();
    }

private:
    void add(const std::string& table, const std::string& where, const std::string& rule,
             const std::string& detail = "") {
        out_.push_back({table, where, rule, detail});
    }

    // True when checkSchema found all expected columns, so that the checks may read them by name.
    bool ok(const std::string& table) const { return usable_.count(table) > 0; }

    // Runs a statement and returns all rows keyed by column name, with values as text whatever
    // their storage type. The parameters fill the question marks in order. A statement that does
    // not compile is reported as an issue and gives no rows, so callers can treat the result as
    // empty.
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params = {}) {
        std::vector<Row> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            add("database", "", "query runs", std::string(sqlite3_errmsg(db_)) + " in \"" + sql + "\"");
            return rows;
        }
        for (size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1. The transient flag makes it take its own copy of
            // the text.
            sqlite3_bind_text(stmt, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const char* name = sqlite3_column_name(stmt, c);
                const unsigned char* text = sqlite3_column_text(stmt, c);
                // The text pointer is null for a NULL value; keeping that apart from an empty
                // string is what isNull depends on.
                row[name] = text ? Cell(reinterpret_cast<const char*>(text)) : std::nullopt;
            }
            rows.push_back(std::move(row));
        }
        // Each statement must be finalized before validate closes the handle, which cannot close
        // with statements pending.
        sqlite3_finalize(stmt);
        return rows;
    }

    // Flattens a missing column, NULL and an empty string to the same empty text; use isNull where
    // the difference matters.
    static std::string text(const Row& row, const std::string& column) {
        auto it = row.find(column);
        return it != row.end() && it->second ? *it->second : std::string();
    }
    static bool isNull(const Row& row, const std::string& column) {
        auto it = row.find(column);
        return it == row.end() || !it->second;
    }
    // Missing, NULL and non-numeric values all read as 0. The range checks therefore catch an
    // absent fromrow, while an absent hidden position simply counts as none.
    static long long number(const Row& row, const std::string& column) {
        return std::atoll(text(row, column).c_str());
    }

    // Decides which tables the later checks may touch. A missing table or column keeps a table
    // out; a wrong type or a forbidden constraint is reported, but the table can still be read.
    void checkSchema() {
        for (const auto& [table, columns] : kTables) {
            auto found = query("select sql from sqlite_master where type='table' and name=?", {table});
            if (found.empty()) {
                add(table, "", "table exists", "the table is missing");
                continue;
            }
            std::map<std::string, std::string> declared;
            for (const auto& row : query("select name, type from pragma_table_info(?)", {table})) {
                // Upper-casing lets the affinity and key tests below ignore how the schema writes
                // its types.
                declared[text(row, "name")] = upper(text(row, "type"));
            }
            bool complete = true;
            for (const auto& [column, integer] : columns) {
                auto it = declared.find(column);
                if (it == declared.end()) {
                    add(table, "", "column exists", "column " + column + " is missing");
                    complete = false;
                } else if (integer && it->second.find("INT") == std::string::npos) {
                    // SQLite gives integer affinity to a declared type containing "INT", so
                    // INTEGER, BIGINT and INT all pass. The column exists, so complete is left
                    // alone.
                    add(table, "", "integer affinity",
                        "column " + column + " is declared \"" + it->second + "\", not INTEGER");
                }
            }
            if (complete) {
                usable_.insert(table);
            }
            if (kConfigTables.count(table)) {
                std::string sql = upper(text(found[0], "sql"));
                for (const char* word : {"CHECK", "UNIQUE", "NOT NULL"}) {
                    if (sql.find(word) != std::string::npos) {
                        add(table, "", "no constraints", std::string("the table declares ") + word);
                    }
                }
                // Catches unique indexes created by separate statements, which the table's own SQL
                // does not mention. The one behind the primary key is allowed.
                for (const auto& index : query("select name from pragma_index_list(?) where \"unique\"=1 "
                                               "and origin<>'pk'",
                                               {table})) {
                    add(table, "", "no constraints", "unique index " + text(index, "name"));
                }
            }
        }
        for (const char* table : {"app_config", "cash_config"}) {
            auto pk = query("select type from pragma_table_info(?) where name='id' and pk=1", {table});
            // The type must be exactly INTEGER: only then does SQLite make the key an alias of the
            // row id, which INT would not do.
            if (pk.empty() || upper(text(pk[0], "type")) != "INTEGER") {
                add(table, "", "integer primary key", "id must be the INTEGER PRIMARY KEY");
            }
        }
        bool indexed = false;
        for (const auto& index : query("select name from pragma_index_list('chengyu_base')")) {
            // Only the leading column counts, because an index that has name in a later place does
            // not serve a lookup by name alone.
            auto first = query("select name from pragma_index_info(?) where seqno=0", {text(index, "name")});
            indexed = indexed || (!first.empty() && text(first[0], "name") == "name");
        }
        if (!indexed) {
            add("chengyu_base", "", "name index", "no index on name");
        }
    }

    // Maps each idiom to its explanation for the level checks. With a repeated name the first row
    // wins; checkDictionary reports the repetition. If the table is unusable the map stays empty.
    void loadDictionary() {
        if (!ok("chengyu_base")) {
            return;
        }
        for (const auto& row : query("select name, explanation from chengyu_base")) {
            dictionary_.emplace(text(row, "name"), text(row, "explanation"));
        }
    }

    // Only the row named "database" is considered, and its version is compared as text, so "1.0"
    // does not pass.
    void checkVersion() {
        auto rows = query("select versionnum from db_version where name='database'");
        if (rows.empty() || text(rows[0], "versionnum") != "1.0.0") {
            add("db_version", "", "version row", "needs the row (\"database\", \"1.0.0\")");
        }
    }

    // Groups the rows by level, turns each level into a shape and then runs the checks that
    // compare levels or solve them. The map keeps levels ascending, which the neighbour and
    // difficulty checks need.
    void checkChainLevels() {
        auto rows = query("select * from chengyu_level_item order by level_num, seq_num, id");
        std::map<long long, std::vector<Row>> levels;
        for (auto& row : rows) {
            levels[number(row, "level_num")].push_back(row);
        }
        long long expect = 1;
        for (const auto& entry : levels) {
            if (entry.first != expect) {
                add("chengyu_level_item", "level " + std::to_string(entry.first), "level_num contiguous",
                    "expected level " + std::to_string(expect));
                // One gap would put each later level out of step, so just the first is reported.
                break;
            }
            ++expect;
        }
        if (levels.empty()) {
            add("chengyu_level_item", "", "level_num contiguous", "no levels");
        }
        // Kept for checkGrades. It is the largest number present, even when there are gaps below
        // it.
        maxChainLevel_ = levels.empty() ? 0 : levels.rbegin()->first;
        std::vector<std::pair<long long, LevelShape>> shapes;
        for (const auto& [level, items] : levels) {
            // A level without active rows still adds an empty shape, so its place between its
            // neighbours is kept.
            shapes.emplace_back(level, checkChainLevel(level, items));
        }
        checkNeighbourLevels(shapes);
        checkDifficulty(shapes);
        for (const auto& [level, shape] : shapes) {
            checkOneSolution(level, shape);
        }
    }

    // The active idioms of a level as the play screen lays them out.
    struct LevelShape {
        using Key = std::pair<long long, long long>;
        // The character a cell shows and whether the player has to fill it in.
        struct Place {
            std::string ch;
            bool hidden;
        };
        // names and idiomCells run in parallel, one entry for each active row in order.
        std::vector<std::string> names;
        std::vector<std::vector<Key>> idiomCells;  // empty for an idiom that places no cells
        // A crossing is one entry here however many idioms use it, so it is counted once in the
        // level totals.
        std::map<Key, Place> cells;

        // Counts a hidden crossing for each idiom through it, unlike hiddenCells. Two idioms
        // sharing one hidden cell have 1 each, while the level has 1 in all.
        int hiddenIn(size_t idiom) const {
            int n = 0;
            for (const auto& key : idiomCells[idiom]) {
                n += cells.at(key).hidden ? 1 : 0;
            }
            return n;
        }
        // Number of cells to fill in, and so also the number of characters in the pool that
        // checkOneSolution builds.
        int hiddenCells() const {
            int n = 0;
            for (const auto& entry : cells) {
                n += entry.second.hidden ? 1 : 0;
            }
            return n;
        }
    };

    // Neighbouring levels share no idiom, so a player never meets one twice in a row.
    void checkNeighbourLevels(const std::vector<std::pair<long long, LevelShape>>& shapes) {
        // Starts at the second entry and looks back by one. Neighbours are neighbours in the list,
        // so after a gap the next existing level is compared.
        for (size_t i = 1; i < shapes.size(); ++i) {
            const auto& before = shapes[i - 1].second.names;
            for (const auto& name : shapes[i].second.names) {
                if (std::find(before.begin(), before.end(), name) != before.end()) {
                    add("chengyu_level_item", "level " + std::to_string(shapes[i].first),
                        "no idiom in neighbouring levels",
                        "\"" + name + "\" is also in level " + std::to_string(shapes[i - 1].first));
                }
            }
        }
    }

    // Both shares grow with the level; a level may fall below the hardest one
    // before it by the tolerance, no more.
    void checkDifficulty(const std::vector<std::pair<long long, LevelShape>>& shapes) {
        // Highest shares met so far. Comparing with these and not with the previous level alone
        // stops a slow slide: after 20%, 30% and 28%, the next level is still measured against
        // 30%.
        double blankMax = 0, twoMax = 0;
        for (const auto& [level, shape] : shapes) {
            // A level that placed nothing has no share to compare and must not divide by zero
            // below.
            if (shape.cells.empty()) {
                continue;
            }
            int placed = 0, two = 0;
            for (size_t i = 0; i < shape.idiomCells.size(); ++i) {
                if (!shape.idiomCells[i].empty()) {
                    // Idioms that could not be split into four have no cells and stay out of both
                    // counts.
                    ++placed;
                    two += shape.hiddenIn(i) >= 2 ? 1 : 0;
                }
            }
            // Two crossing idioms cover 7 cells; with 2 hidden the share is 2/7, shown as 29%.
            double blank = static_cast<double>(shape.hiddenCells()) / static_cast<double>(shape.cells.size());
            double twoShare = placed ? static_cast<double>(two) / placed : 0.0;
            const double tolerance = ContentValidator::kDifficultyTolerance;
            auto percent = [](double v) { return std::to_string(static_cast<int>(v * 100 + 0.5)) + "%"; };
            if (blank < blankMax - tolerance) {
                add("chengyu_level_item", "level " + std::to_string(level), "difficulty rises",
                    percent(blank) + " of the cells blank, an earlier level has " + percent(blankMax));
            }
            if (twoShare < twoMax - tolerance) {
                add("chengyu_level_item", "level " + std::to_string(level), "difficulty rises",
                    percent(twoShare) + " of the idioms with two blanks, an earlier level has " +
                        percent(twoMax));
            }
            // The maxima are raised only after the comparison, so a level is measured against
            // earlier ones only.
            blankMax = std::max(blankMax, blank);
            twoMax = std::max(twoMax, twoShare);
        }
    }

    // The pool holds exactly the hidden characters; every way of placing them so
    // that each idiom reads as a known idiom is a solution the player may find,
    // and the game accepts only the one the level was made with.
    void checkOneSolution(long long level, const LevelShape& shape) {
        using Key = LevelShape::Key;
        std::map<std::string, int> pool;
        for (const auto& [key, place] : shape.cells) {
            if (place.hidden) {
                ++pool[place.ch];
            }
        }
        if (pool.empty()) {
            return;
        }
        std::set<std::string> known;
        for (const auto& entry : dictionary_) {
            known.insert(entry.first);
        }
        known.insert(shape.names.begin(), shape.names.end());
        known.insert(idiomVariants().begin(), idiomVariants().end());
        struct Slot {
            std::vector<Key> keys;
            std::vector<std::vector<std::string>> words;  // candidates that keep the given characters
        };
        std::vector<Slot> slots;
        for (size_t i = 0; i < shape.idiomCells.size(); ++i) {
            const auto& keys = shape.idiomCells[i];
            if (keys.empty() || shape.hiddenIn(i) == 0) {
                continue;
            }
            Slot slot{keys, {}};
            for (const auto& word : known) {
                auto chars = utf8Chars(word);
                bool fits = chars.size() == 4;
                for (size_t k = 0; fits && k < 4; ++k) {
                    const auto& place = shape.cells.at(keys[k]);
                    fits = place.hidden ? pool.count(chars[k]) > 0 : place.ch == chars[k];
                }
                if (fits) {
                    slot.words.push_back(chars);
                }
            }
            slots.push_back(std::move(slot));
        }
        // Most constrained idioms first keeps the search small.
        std::sort(slots.begin(), slots.end(),
                  [](const Slot& a, const Slot& b) { return a.words.size() < b.words.size(); });
        std::map<Key, std::string> filled;
        std::vector<std::string> found;
        std::vector<std::string> current(slots.size());
        std::function<void(size_t)> search = [&](size_t s) {
            if (found.size() >= 2) {
                return;
            }
            if (s == slots.size()) {
                std::string grid;
                for (const auto& w : current) {
                    grid += (grid.empty() ? "" : " ") + w;
                }
                found.push_back(grid);
                return;
            }
            const auto& slot = slots[s];
            for (const auto& chars : slot.words) {
                std::vector<Key> placed;
                bool fits = true;
                for (size_t k = 0; k < 4 && fits; ++k) {
                    const Key& key = slot.keys[k];
                    if (!shape.cells.at(key).hidden) {
                        continue;
                    }
                    auto it = filled.find(key);
                    if (it != filled.end()) {
                        fits = it->second == chars[k];
                    } else if (pool[chars[k]] > 0) {
                        --pool[chars[k]];
                        filled[key] = chars[k];
                        placed.push_back(key);
                    } else {
                        fits = false;
                    }
                }
                if (fits) {
                    current[s] = chars[0] + chars[1] + chars[2] + chars[3];
                    search(s + 1);
                }
                for (const auto& key : placed) {
                    ++pool[filled[key]];
                    filled.erase(key);
                }
            }
        };
        search(0);
        if (found.size() > 1) {
            add("chengyu_level_item", "level " + std::to_string(level), "one solution",
                "the pool also fills the level as " + found[0] + " / " + found[1]);
        }
    }

    LevelShape checkChainLevel(long long level, const std::vector<Row>& items) {
        const std::string where = "level " + std::to_string(level);
        const std::string table = "chengyu_level_item";
        std::set<long long> seqs;
        std::vector<const Row*> active;
        for (const auto& row : items) {
            std::string idWhere = where + " id " + text(row, "id");
            if (!seqs.insert(number(row, "seq_num")).second) {
                add(table, idWhere, "seq_num unique", "seq_num " + text(row, "seq_num") + " repeats");
            }
            auto pieces = split(text(row, "name_split"), '|');
            bool single = std::all_of(pieces.begin(), pieces.end(),
                                      [](const std::string& p) { return utf8Chars(p).size() == 1; });
            std::string joined;
            for (const auto& p : pieces) {
                joined += p;
            }
            if (pieces.size() != 4 || !single || joined != text(row, "name")) {
                add(table, idWhere, "name_split four characters",
                    "\"" + text(row, "name_split") + "\" does not split into the four characters of \"" +
                        text(row, "name") + "\"");
            }
            if (number(row, "fromrow") < 1 || number(row, "fromcol") < 1) {
                add(table, idWhere, "fromrow/fromcol >= 1",
                    "starts at row " + text(row, "fromrow") + ", column " + text(row, "fromcol"));
            }
            for (const char* col : {"sourcword_index", "invisible_index"}) {
                if (number(row, col) < 0 || number(row, col) > 4) {
                    add(table, idWhere, "hidden positions per idiom",
                        std::string(col) + " " + text(row, col) + " is not a position 1 to 4 (or 0)");
                }
            }
            std::string name = text(row, "name");
            if (text(row, "chenyu_descr").empty() &&
                (!dictionary_.count(name) || dictionary_[name].empty())) {
                add(table, idWhere, "explanation",
                    "\"" + name + "\" has no explanation of its own or in the dictionary");
            }
            if (!dictionary_.count(name)) {
                add(table, idWhere, "idiom in dictionary", "\"" + name + "\" is not in chengyu_base");
            }
            if (number(row, "status") == 1) {
                active.push_back(&row);
            }
        }
        LevelShape shape;
        if (active.empty()) {
            add(table, where, "active row per level", "no row with status 1");
            return shape;
        }
        if (static_cast<int>(active.size()) > ContentValidator::kMaxIdioms) {
            add(table, where, "idioms per level",
                std::to_string(active.size()) + " idioms, at most " +
                    std::to_string(ContentValidator::kMaxIdioms));
        }
        // Lay the cells out the way the play screen does: the first idiom to
        // place a cell decides whether it is given or hidden.
        auto& cells = shape.cells;
        auto& idiomCells = shape.idiomCells;
        long long minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
        bool first = true;
        for (const Row* row : active) {
            auto chars = split(text(*row, "name_split"), '|');
            std::vector<std::pair<long long, long long>> mine;
            if (chars.size() == ChainGrid::kCharacters) {
                bool vertical = number(*row, "isvertical") == 1;
                for (int j = 0; j < ChainGrid::kCharacters; ++j) {
                    long long r = 0, c = 0;
                    ChainGrid::cellOf(number(*row, "fromrow"), number(*row, "fromcol"), vertical, j, r, c);
                    bool hidden = ChainGrid::isBlank(j, number(*row, "sourcword_index"),
                                                     number(*row, "invisible_index"));
                    auto key = std::make_pair(r, c);
                    auto it = cells.find(key);
                    if (it == cells.end()) {
                        cells[key] = {chars[j], hidden};
                    } else if (it->second.ch != chars[j]) {
                        add(table, where + " id " + text(*row, "id"), "crossing same character",
                            "\"" + text(*row, "name") + "\" puts " + chars[j] + " at row " +
                                std::to_string(r) + ", column " + std::to_string(c) +
                                " where another idiom has " + it->second.ch);
                    }
                    mine.push_back(key);
                    minRow = first ? r : std::min(minRow, r);
                    maxRow = first ? r : std::max(maxRow, r);
                    minCol = first ? c : std::min(minCol, c);
                    maxCol = first ? c : std::max(maxCol, c);
                    first = false;
                }
            }
            idiomCells.push_back(mine);
            shape.names.push_back(text(*row, "name"));
        }
        int hiddenCells = shape.hiddenCells();
        for (size_t i = 0; i < active.size(); ++i) {
            int n = shape.hiddenIn(i);
            if (n > 2) {
                add(table, where + " id " + text(*active[i], "id"), "hidden positions per idiom",
                    "\"" + text(*active[i], "name") + "\" has " + std::to_string(n) +
                        " hidden cells, at most 2");
            }
        }
        if (hiddenCells < 1) {
            add(table, where, "hidden cell per level", "nothing to fill in");
        }
        if (hiddenCells > ContentValidator::kMaxHiddenCells) {
            add(table, where, "hidden cells per level",
                std::to_string(hiddenCells) + " hidden cells, at most " +
                    std::to_string(ContentValidator::kMaxHiddenCells));
        }
        if (!first && maxRow - minRow + 1 > ContentValidator::kGridRows) {
            add(table, where, "rows fit 9", "uses " + std::to_string(maxRow - minRow + 1) + " rows");
        }
        if (!first && maxCol - minCol + 1 > ContentValidator::maxGridColumns()) {
            add(table, where, "columns fit screen",
                "uses " + std::to_string(maxCol - minCol + 1) + " columns, the screen shows " +
                    std::to_string(ContentValidator::maxGridColumns()));
        }
        return shape;
    }

    // Checks each picture level by itself and, on the way, records the characters of its answer
    // for checkFillerChars. Later passes over the categories and questions do not affect it.
    void checkPictureLevels() {
        const std::string table = "chengyucai_level";
        auto rows = query("select * from chengyucai_level order by id");
        long long expect = 1;
        for (const auto& row : rows) {
            std::string where = "id " + text(row, "id");
            if (number(row, "id") != expect) {
                add(table, where, "id contiguous", "expected id " + std::to_string(expect));
                // Continuing from the id found means that a gap is reported once: with 1, 2, 5, 6
                // only 5 is reported.
                expect = number(row, "id");
            }
            ++expect;
            auto pieces = split(text(row, "resulttext_split"), '|');
            std::string joined;
            bool single = true;
            for (const auto& p : pieces) {
                joined += p;
                // Tested for each piece because four pieces and a matching text alone would let
                // through a piece of two characters beside an empty one.
                single = single && utf8Chars(p).size() == 1;
            }
            if (pieces.size() != 4 || !single || joined != text(row, "resulttext")) {
                add(table, where, "four answer characters",
                    "\"" + text(row, "resulttext_split") + "\" is not the four characters of \"" +
                        text(row, "resulttext") + "\"");
            }
            std::string image = text(row, "imagename");
            // The name is appended to a folder below, so it is tested before any file is looked
            // up.
            if (!safeSegment(image) || !(endsWith(image, ".png") || endsWith(image, ".jpg"))) {
                add(table, where, "picture file", "bad picture name \"" + image + "\"");
            } else if (!options_.resDir.empty()) {
                std::string path = options_.resDir + "/caiLevelImages/" + image;
                // A picture must be square or 4:3, tested without division: 640x480 gives 1920 on
                // both sides. If pngSize cannot tell the size, the shape is not judged.
                int w = 0, h = 0;
                if (!std::filesystem::exists(path)) {
                    add(table, where, "picture file", "caiLevelImages/" + image + " does not exist");
                } else if (pngSize(path, w, h) && w != h && w * 3 != h * 4) {
                    add(table, where, "picture aspect",
                        image + " is " + std::to_string(w) + "x" + std::to_string(h) + ", not 4:3 or square");
                }
            }
            std::string answer = text(row, "resulttext");
            for (const auto& ch : utf8Chars(answer)) {
                // Keeps the first level for a character used in several, so the filler message
                // names the lowest id.
                pictureChars_.emplace(ch, number(row, "id"));
            }
            // No fillers are passed, so this looks for rearrangements of the answer itself or
            // another name made of the same characters. Quiz answers have not been collected yet
            // and play no part here.
            std::string other = otherSpelling(utf8Chars(answer), answer, {});
            if (!other.empty()) {
                add(table, where, "one answer",
                    "its characters also spell \"" + other + "\", which the game would refuse");
            }
            // Both texts are needed for an answer to stand without the dictionary; one alone is
            // not enough.
            bool own = !text(row, "chenyu_pinyin").empty() && !text(row, "chenyu_descr").empty();
            if (!dictionary_.count(answer) && !own) {
                add(table, where, "answer known",
                    "\"" + answer + "\" is neither in the dictionary nor has its own pinyin and explanation");
            }
        }
        if (rows.empty()) {
            add(table, "", "id contiguous", "no levels");
        }
    }

    // Needs pictureChars_ from checkPictureLevels; without it, clashes with answers would go
    // unnoticed.
    void checkFillerChars() {
        auto rows = query("select word from chengyu_words");
        int bad = 0;
        std::set<std::string> seen;
        for (const auto& row : rows) {
            std::string word = text(row, "word");
            std::string where = "word \"" + word + "\"";
            auto answer = pictureChars_.find(word);
            if (answer != pictureChars_.end()) {
                add("chengyu_words", where, "filler not an answer character",
                    "it is a character of picture level " + std::to_string(answer->second) +
                        ", so that level could show it twice");
            }
            if (!seen.insert(word).second) {
                add("chengyu_words", where, "filler words unique", "the character is listed twice");
            }
            auto chars = utf8Chars(word);
            if (chars.size() != 1 || !isHanzi(chars[0])) {
                // Only the first five malformed entries are reported, so that a wrongly built list
                // does not bury the other issues. The test for a single character comes first and
                // isHanzi then sees exactly one.
                if (++bad <= 5) {
                    add("chengyu_words", "word \"" + text(row, "word") + "\"", "single character");
                }
            }
        }
        // Counts rows as they stand, including repeated and malformed ones.
        if (static_cast<int>(rows.size()) < ContentValidator::kMinFillerChars) {
            add("chengyu_words", "", "filler count",
                std::to_string(rows.size()) + " characters, at least " +
                    std::to_string(ContentValidator::kMinFillerChars));
        }
    }

    // Checks the entries themselves, whereas loadDictionary only prepares them for lookup. Names
    // of more than four characters are allowed here, though checkOneSolution tries only those of
    // four.
    void checkDictionary() {
        const std::string table = "chengyu_base";
        std::set<std::string> names;
        for (const auto& row : query("select * from chengyu_base order by id")) {
            std::string where = "id " + text(row, "id");
            std::string name = text(row, "name");
            auto chars = utf8Chars(name);
            if (chars.size() < 4 || !std::all_of(chars.begin(), chars.end(), isHanzi)) {
                add(table, where, "idiom name", "\"" + name + "\" is not an idiom of Chinese characters");
            }
            if (!names.insert(name).second) {
                add(table, where, "name unique", "\"" + name + "\" appears twice");
            }
            std::istringstream words(text(row, "pinyin"));
            std::string syllable, why;
            size_t count = 0;
            bool valid = true;
            while (words >> syllable) {
                ++count;
                // The reason is kept from the first bad syllable, since later ones are no longer
                // tested. They are still counted.
                if (valid && !validSyllable(syllable, why)) {
                    valid = false;
                }
            }
            // The count is compared only when the spelling is right, so an entry gives at most one
            // pinyin issue. Four characters need four syllables separated by spaces.
            if (!valid) {
                add(table, where, "pinyin", name + ": " + why);
            } else if (count != chars.size()) {
                add(table, where, "pinyin",
                    name + ": " + std::to_string(count) + " syllables for " + std::to_string(chars.size()) +
                        " characters");
            }
            if (text(row, "explanation").empty()) {
                add(table, where, "explanation", name + " has no explanation");
            }
            std::string example = text(row, "example");
            // An example is optional, but one that is given must contain the idiom unchanged.
            if (!example.empty() && example.find(name) == std::string::npos) {
                add(table, where, "example", "the example of " + name + " does not use it");
            }
        }
    }

    // Stricter than safeSegment: dots and hyphens are refused too.
    static bool asciiKey(const std::string& key) {
        return !key.empty() && std::all_of(key.begin(), key.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
        });
    }

    // Expects exactly two levels, top categories without a parent and leaves below them. It also
    // fills quizLeaves_, against which checkQuestions matches the question categories.
    void checkCategories() {
        const std::string table = "qoz_subject_categories";
        auto rows = query("select * from qoz_subject_categories order by id");
        // Collected in a pass of its own because a leaf may have a lower id than its parent.
        std::set<std::string> tops;
        for (const auto& row : rows) {
            if (text(row, "parent_category").empty()) {
                tops.insert(text(row, "category"));
            }
        }
        bool chain = false, picture = false;
        for (const auto& row : rows) {
            std::string key = text(row, "category");
            std::string where = "category " + key;
            bool top = text(row, "parent_category").empty();
            bool active = number(row, "status") == 1;
            if (!asciiKey(key)) {
                add(table, "id " + text(row, "id"), "category key ascii",
                    "\"" + key + "\" is not [A-Za-z0-9_]");
            }
            if (top) {
                if (number(row, "ishavechild") != 1) {
                    add(table, where, "ishavechild", "a top-level category needs ishavechild 1");
                }
                std::string image = text(row, "image_name");
                if (!safeSegment(image) || !(endsWith(image, ".png") || endsWith(image, ".jpg"))) {
                    add(table, where, "header picture", "top-level category without a header picture");
                }
                // The rules below are for leaves; a top category must not be taken for a quiz.
                continue;
            }
            if (!tops.count(text(row, "parent_category"))) {
                add(table, where, "two levels",
                    "parent \"" + text(row, "parent_category") + "\" is not a top-level category");
            }
            if (number(row, "ishavechild") != 0) {
                add(table, where, "ishavechild", "a leaf needs ishavechild 0");
            }
            // These two keys belong to the idiom modes. They need no questions, so they are kept
            // out of quizLeaves_, but each must have an active row.
            if (key == "chengyujl") {
                chain = chain || active;
            } else if (key == "caichengyu") {
                picture = picture || active;
            } else {
                // Ids below 3 are refused for quiz leaves only; the two idiom leaves above are
                // free of this rule.
                if (number(row, "id") < 3) {
                    add(table, where, "quiz leaf id", "id " + text(row, "id") + " is below 3");
                }
                if (active) {
                    // Inactive leaves are left out, so questions filed under one are reported
                    // later.
                    quizLeaves_.insert(key);
                }
            }
        }
        // Tested after the loop, since the row may come anywhere. An inactive row counts as
        // missing.
        if (!chain) {
            add(table, "", "idiom mode leaves", "no active leaf \"chengyujl\"");
        }
        if (!picture) {
            add(table, "", "idiom mode leaves", "no active leaf \"caichengyu\"");
        }
    }

    // Reports repeated words while it loads, so each call for the same category would report them
    // again; checkQuestions keeps the result for that reason. Repeated words stay in the list.
    std::vector<std::string> fillerWords(const std::string& category) {
        std::vector<std::string> words;
        std::set<std::string> seen;
        for (const auto& row : query("select word from qoz_subject_words where category=?", {category})) {
            words.push_back(text(row, "word"));
            if (!seen.insert(words.back()).second) {
                add("qoz_subject_words", "category " + category, "filler words unique",
                    "\"" + words.back() + "\" is listed twice");
            }
        }
        return words;
    }

    // A name other than `answer` that the tiles also spell: a rearrangement of
    // the answer's own characters that is a known word, or another name of the
    // same thing that the filler tiles complete.
    std::string otherSpelling(const std::vector<std::string>& pieces, const std::string& answer,
                              const std::vector<std::string>& fillers) {
        std::map<std::string, int> tiles;
        for (const auto& p : pieces) {
            ++tiles[p];
        }
        for (const auto& f : fillers) {
            ++tiles[f];
        }
        auto spells = [&](const std::string& word) {
            std::map<std::string, int> need;
            for (const auto& ch : utf8Chars(word)) {
                ++need[ch];
            }
            for (const auto& [ch, n] : need) {
                auto it = tiles.find(ch);
                if (it == tiles.end() || it->second < n) {
                    return false;
                }
            }
            return true;
        };
        auto sorted = pieces;
        std::sort(sorted.begin(), sorted.end());
        auto perm = sorted;
        do {
            std::string word;
            for (const auto& p : perm) {
                word += p;
            }
            if (word != answer &&
                (dictionary_.count(word) || quizAnswers_.count(word) || idiomVariants().count(word) ||
                 inSameThing(word))) {
                return word;
            }
        } while (std::next_permutation(perm.begin(), perm.end()));
        for (const auto& group : kSameThing) {
            if (std::find(group.begin(), group.end(), answer) == group.end()) {
                continue;
            }
            for (const auto& name : group) {
                if (name != answer && utf8Chars(name).size() == pieces.size() && spells(name)) {
                    return name;
                }
            }
        }
        return "";
    }

    // Lets a rearrangement count as a known word even if it is neither an idiom nor a quiz answer.
    static bool inSameThing(const std::string& word) {
        return std::any_of(kSameThing.begin(), kSameThing.end(), [&](const std::vector<std::string>& group) {
            return std::find(group.begin(), group.end(), word) != group.end();
        });
    }

    // Groups the questions by category and checks the numbering inside each before handing single
    // questions to checkQuestion. It relies on the leaves that checkCategories collected.
    void checkQuestions() {
        const std::string table = "qoz_subjects";
        std::map<std::string, std::vector<Row>> byCategory;
        for (auto& row : query("select * from qoz_subjects order by category, level_num, id")) {
            byCategory[text(row, "category")].push_back(row);
        }
        // Goes from the leaves to the questions; the opposite direction, questions without an
        // active leaf, is tested below.
        for (const auto& leaf : quizLeaves_) {
            if (!byCategory.count(leaf)) {
                add(table, "category " + leaf, "level_num contiguous", "the quiz category has no questions");
            }
        }
        // All answers must be known before the first question is checked, since otherSpelling
        // compares with answers from other categories as well.
        for (const auto& [category, questions] : byCategory) {
            for (const auto& q : questions) {
                quizAnswers_.insert(text(q, "resulttext"));
            }
        }
        // Loads the words of a category once. Besides saving queries, this makes fillerWords
        // report a repeated word once and not for each question.
        std::map<std::string, std::vector<std::string>> fillerCache;
        auto fillers = [&](const std::string& c) -> const std::vector<std::string>& {
            auto it = fillerCache.find(c);
            // The result is a reference into the map. checkQuestion holds one list while it
            // fetches another, which works because inserting into a std::map leaves existing
            // elements in place.
            return it != fillerCache.end() ? it->second : (fillerCache[c] = fillerWords(c));
        };
        for (const auto& [category, questions] : byCategory) {
            std::string where = "category " + category;
            // Without a usable category table there are no leaves to compare with, and each
            // category would be reported wrongly.
            if (ok("qoz_subject_categories") && !quizLeaves_.count(category)) {
                add(table, where, "question category", "not an active quiz leaf");
            }
            long long expect = 1;
            for (const auto& q : questions) {
                std::string qWhere = where + " level " + text(q, "level_num");
                long long level = number(q, "level_num");
                // Rows come sorted by level, so a repetition directly follows its level: in 1, 1,
                // 2 the second 1 equals expect - 1. The repeated row is not checked further.
                if (level == expect - 1) {
                    add(table, qWhere, "one row per level", "level " + text(q, "level_num") + " repeats");
                    continue;
                }
                if (level != expect) {
                    add(table, qWhere, "level_num contiguous", "expected level " + std::to_string(expect));
                    // Going on from the level found reports a gap once: 1, 2, 4, 5 gives an issue
                    // at 4 and none at 5.
                    expect = level;
                }
                ++expect;
                checkQuestion(q, qWhere, fillers);
            }
        }
    }

    // The type is a parameter because the cached lookup is passed in as a lambda, which has no
    // type that could be named here.
    template <typename Fillers>
    void checkQuestion(const Row& q, const std::string& where, Fillers& fillers) {
        const std::string table = "qoz_subjects";
        auto pieces = split(text(q, "resulttext_split"), '|');
        std::string joined;
        // Pieces may have more than one character here, unlike in the idiom checks; they must only
        // be non-empty and join to the answer.
        bool filled = true;
        for (const auto& p : pieces) {
            joined += p;
            filled = filled && !p.empty();
        }
        if (!filled || joined != text(q, "resulttext")) {
            add(table, where, "answer split",
                "\"" + text(q, "resulttext_split") + "\" does not split into \"" + text(q, "resulttext") +
                    "\"");
        }
        // One box for each piece. The filler counts required below shrink as this grows.
        int n = static_cast<int>(pieces.size());
        if (n > ContentValidator::kMaxAnswerPieces) {
            add(table, where, "answer fits", std::to_string(n) + " answer boxes do not fit the screen");
        }
        std::string path = text(q, "imagepath"), name = text(q, "imagename");
        // A question may have no media at all, but once either part is given both must be sound. A
        // folder without a file name fails, since the name is then empty.
        if (!name.empty() || !path.empty()) {
            bool pathOk = path.empty() || endsWith(path, "/");
            if (pathOk && !path.empty()) {
                // The closing slash is cut off first, as it would leave an empty last segment.
                // "a/b/" gives a and b, while "/a/" and "a//b/" each contain an empty segment and
                // fail.
                auto segments = split(path.substr(0, path.size() - 1), '/');
                pathOk = std::all_of(segments.begin(), segments.end(), safeSegment);
            }
            // Endings are counted over the whole name, so "a.mp3.jpg" has two and is refused
            // although it ends correctly.
            size_t endings = countOf(name, ".jpg") + countOf(name, ".png") + countOf(name, ".mp3");
            bool nameOk = safeSegment(name) && endings == 1 &&
                          (endsWith(name, ".jpg") || endsWith(name, ".png") || endsWith(name, ".mp3"));
            if (!pathOk) {
                add(table, where, "media path",
                    "imagepath \"" + path + "\" is not a relative folder ending in /");
            }
            if (!nameOk) {
                add(table, where, "media path",
                    "imagename \"" + name + "\" must end in exactly one of .jpg, .png, .mp3");
            }
            // Only NULL is refused; an empty imageurl passes, which text alone could not tell
            // apart.
            if (isNull(q, "imageurl")) {
                add(table, where, "media path", "imageurl is NULL, so the file would never be fetched");
            }
            // The disk is asked only about names that passed, so a malformed one gives no second
            // issue.
            if (pathOk && nameOk && !options_.mediaDir.empty() &&
                !std::filesystem::exists(options_.mediaDir + "/" + path + name)) {
                add(table, where, "media file", path + name + " does not exist");
            }
        }
        std::string tpl = text(q, "word_template");
        std::vector<std::string> pool;
        if (tpl == "xingming") {
            const auto& xing = fillers("xing");
            const auto& ming = fillers("ming");
            // The first list needs four words whatever the answer; the second needs fewer for a
            // longer one, so with 3 pieces 11 - 3 = 8 are enough.
            if (static_cast<int>(xing.size()) < 4 || static_cast<int>(ming.size()) < 11 - n) {
                add(table, where, "filler words", "too few \"xing\" or \"ming\" filler words");
            }
            pool = xing;
            pool.insert(pool.end(), ming.begin(), ming.end());
        } else {
            // Other templates name a filler category directly. The words and the pieces of the
            // answer together must reach kPoolSize.
            pool = fillers(tpl);
            if (static_cast<int>(pool.size()) < ContentValidator::kPoolSize - n) {
                add(table, where, "filler words",
                    "template \"" + tpl + "\" has " + std::to_string(pool.size()) + " filler words, needs " +
                        std::to_string(ContentValidator::kPoolSize - n));
            }
        }
        // Any filler may be drawn, so none may repeat a character of the answer.
        std::set<std::string> answerChars;
        // Goes by characters and not by pieces, so a filler is also caught when it repeats part of
        // a longer piece.
        for (const auto& ch : utf8Chars(text(q, "resulttext"))) {
            answerChars.insert(ch);
        }
        for (const auto& word : pool) {
            for (const auto& ch : utf8Chars(word)) {
                if (answerChars.count(ch)) {
                    add(table, where, "filler not an answer character",
                        "filler \"" + word + "\" of template \"" + tpl + "\" repeats " + ch + " of \"" +
                            text(q, "resulttext") + "\"");
                    // One match is enough, so a filler sharing several characters is reported
                    // once.
                    break;
                }
            }
        }
        // The whole pool is passed, because a spelling that only some draws allow would still be a
        // second answer.
        std::string other = otherSpelling(pieces, text(q, "resulttext"), pool);
        if (!other.empty()) {
            add(table, where, "one answer",
                "the tiles also spell \"" + other + "\", which the game would refuse");
        }
    }

    // Checks two settings: cash mode must be off and the red paper step at least 1. Both look at
    // active rows only.
    void checkAppConfig() {
        const std::string table = "app_config";
        auto params = query(
            "select config_params from app_config where status=1 and type=3 and "
            "name='params_config' order by sortby");
        if (params.empty()) {
            add(table, "", "cash mode off", "no active \"params_config\" row of type 3");
        } else {
            // Stays in place when no pair has the key, so a missing setting fails like a wrong one
            // and the message says so.
            std::string value = "(missing)";
            // Of several active rows the last by sortby is read. Its text is a list such as
            // "a=1&open_cash=0", cut at "&" and then at the first "="; the first pair with the key
            // decides.
            for (const auto& pair : split(text(params.back(), "config_params"), '&')) {
                auto eq = pair.find('=');
                if (eq != std::string::npos && pair.substr(0, eq) == "open_cash") {
                    value = pair.substr(eq + 1);
                    break;
                }
            }
            if (value != "0") {
                add(table, "name params_config", "cash mode off", "open_cash is " + value + ", must be 0");
            }
        }
        auto red = query(
            "select addnum from app_config where status=1 and type=1 and name='redPaper' "
            "order by sortby");
        // Here the first row by sortby is used. A NULL or non-numeric addnum reads as 0 and is
        // reported too.
        if (red.empty() || number(red[0], "addnum") < 1) {
            add(table, "name redPaper", "red paper step",
                red.empty() ? "no active idiom-chain row"
                            : "addnum " + text(red[0], "addnum") + " is below 1");
        }
    }

    // The active spans, sorted by their start, must join without gap or overlap from level 1 up to
    // at least the highest chain level. Spans beyond that level are fine.
    void checkGrades() {
        auto rows = query("select * from grade_config where status=1 order by beginnum");
        long long next = 1;
        for (const auto& row : rows) {
            std::string where = "id " + text(row, "id");
            long long begin = number(row, "beginnum"), end = number(row, "endnum");
            // Catches a gap, an overlap and a span that ends before it starts. After 1-10 the next
            // must begin at 11.
            if (begin != next || end < begin) {
                add("grade_config", where, "grade spans",
                    "span " + text(row, "beginnum") + "-" + text(row, "endnum") + " should start at " +
                        std::to_string(next));
                // Once one span is off, the expected start of the others is unknown, and the test
                // for uncovered levels would mislead as well.
                return;
            }
            next = end + 1;
        }
        // With spans up to 20 next is 21; if the highest level is 25, levels 21 to 25 are
        // reported. No active row at all leaves next at 1.
        if (next <= maxChainLevel_) {
            add("grade_config", "", "grade spans",
                "levels " + std::to_string(next) + " to " + std::to_string(maxChainLevel_) +
                    " have no grade");
        }
    }

    sqlite3* db_;
    const ValidationOptions& options_;
    std::vector<ValidationIssue>& out_;
    // Tables with all their expected columns, filled by checkSchema and read through ok.
    std::set<std::string> usable_;
    std::map<std::string, std::string> dictionary_;
    // Keys of active leaves other than the two idiom modes.
    std::set<std::string> quizLeaves_;
    // Answers of all questions, filled at the start of checkQuestions and empty before that.
    std::set<std::string> quizAnswers_;
    std::map<std::string, long long> pictureChars_;  // character of a picture answer -> its level
    // Remains 0 when there are no chain levels, in which case no grade is required.
    long long maxChainLevel_ = 0;
};

}  // namespace

// Opens the file, runs one Checker over it and returns what it found; an empty list means that no
// rule was broken. A file that cannot be opened is itself an issue, so callers have a single
// result to look at.
std::vector<ValidationIssue> ContentValidator::validate(const std::string& dbPath,
                                                        const ValidationOptions& options) {
    std::vector<ValidationIssue> issues;
    sqlite3* db = nullptr;
    if (!std::filesystem::exists(dbPath) ||
        sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        issues.push_back({"database", "", "file opens", dbPath + " cannot be opened"});
        // SQLite may hand out a handle even when opening fails, and that one has to be closed too.
        // If the file was missing the pointer is still null, which sqlite3_close accepts.
        sqlite3_close(db);
        return issues;
    }
    Checker(db, options, issues).run();
    sqlite3_close(db);
    return issues;
}

}  // namespace content
