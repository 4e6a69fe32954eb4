#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentValidator.h"
#include "support/TempDir.h"

using content::ContentValidator;
using content::ValidationIssue;
using content::ValidationOptions;

namespace {

// Gives an empty string when the file cannot be opened. For the schema this shows up one step
// later: empty SQL runs without error, and then the fixture's inserts fail for want of tables.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens and closes its own connection on each call, so the changes are complete in the file when
// it returns and the file can be copied or validated at once. The open also creates a database
// that does not exist yet, which is how fixture.db comes into being.
bool exec(const std::string& dbPath, const std::string& sql, std::string* error = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    char* message = nullptr;
    // One call runs a whole list of statements separated by semicolons and stops at the first that
    // fails, so a case may need several statements to set up its fault.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // SQLite leaves message null on success, and then the caller's string keeps its old value.
    if (error && message) {
        *error = message;
    }
    // The message is allocated by SQLite and must go back through its own free function, which
    // accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Returns the first column of the first row, or -1 if the query cannot be prepared or has no row.
// No count can be -1, so a failed query misses both the minimum checks and the check for exactly 0
// instead of passing by accident.
long long scalar(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opened read-only so that a wrong path is not turned into a new empty database and the
    // shipped file cannot be changed.
    sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        // SQL NULL is read as 0 here, so max() over an empty table gives 0 and not -1.
        value = sqlite3_column_int64(stmt, 0);
    }
    // The statement has to be finalized before the close, since sqlite3_close refuses a connection
    // that still has open statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Lists the issues one per line for failure messages. The text for an empty list makes it plain
// that the validator reported nothing, as opposed to something else than expected.
std::string describe(const std::vector<ValidationIssue>& issues) {
    std::string text;
    for (const auto& issue : issues) {
        text += "  " + issue.message() + "\n";
    }
    return text.empty() ? "  (none)\n" : text;
}

// A small database that keeps every rule: two idiom-chain levels, one picture
// level, two categories of the idiom modes and one quiz category with a picture
// and a song question.
const char* const kFixtureRows = R"SQL(
insert into db_version values ('database', '1.0.0');
insert into chengyu_base (id, name, pinyin, abbreviation, derivation, explanation, example) values
 (1, '一心一意', 'yī xīn yī yì', 'yxyy', '', '只有一个心眼儿，没有别的考虑。', '他一心一意地工作。'),
 (2, '心想事成', 'xīn xiǎng shì chéng', 'xxsc', '', '心里想的事情都能办成。', '祝你心想事成。'),
 (3, '画蛇添足', 'huà shé tiān zú', 'hstz', '《战国策·齐策二》', '比喻做了多余的事，反而不好。', ''),
 (4, '守株待兔', 'shǒu zhū dài tù', 'szdt', '《韩非子·五蠹》', '比喻死守狭隘经验，不知变通。', '守株待兔是等不来顾客的。');
insert into chengyu_level_item (id, level_num, frist_chengyu, seq_num, name, name_split, isvertical, fromrow,
  fromcol, connect_index, connect_word, sourcword_index, soruceword, toword_index, invisible_index,
  invisible_word, chenyu_pinyin, chenyu_descr, status) values
 (1, 1, '一心一意', 1, '一心一意', '一|心|一|意', 0, 1, 1, 0, '', 4, '意', 0, 0, '', 'yī xīn yī yì', '', 1),
 (2, 1, '一心一意', 2, '心想事成', '心|想|事|成', 1, 1, 2, 1, '心', 4, '成', 2, 0, '', 'xīn xiǎng shì chéng', '', 1),
 (3, 2, '画蛇添足', 1, '画蛇添足', '画|蛇|添|足', 0, 1, 1, 0, '', 2, '蛇', 0, 0, '', 'huà shé tiān zú', '多此一举。', 1);
insert into chengyucai_level values (1, 'cai_01.png', '守株待兔', '守|株|待|兔', 'shǒu zhū dài tù', '坐等。', 1);
insert into chengyu_words (word)
 with recursive n(i) as (select 0 union all select i + 1 from n where i < 299) select char(19968 + i) from n;
insert into qoz_subject_categories values
 (10, '', null, 'wanfa', '成语玩法', 1, '', 'header_wanfa.png', 0, 1, 1),
 (1, '', 'wanfa', 'chengyujl', '成语接龙', 0, '', '', 1, 1, 1),
 (2, '', 'wanfa', 'caichengyu', '看图猜成语', 0, '', '', 0, 1, 2),
 (11, '', '', 'wenda', '趣味问答', 1, '', 'header_wenda.png', 0, 1, 2),
 (3, 'tpl', 'wenda', 'tuxiang', '看图', 0, '', '', 0, 1, 1);
insert into qoz_subjects values
 (1, 'tpl', 'wenda', 'tuxiang', '看图', '老虎', '老|虎', '', 'qoz/a/', 'p1.png', 1),
 (2, 'tpl', 'wenda', 'tuxiang', '看图', '送别', '送|别', '', 'qoz/b/', 's1.mp3', 2);
insert into qoz_subject_words (word, category)
 with recursive n(i) as (select 0 union all select i + 1 from n where i < 12) select char(20000 + i), 'tpl' from n;
insert into app_config (name, cname, startnum, addnum, removenum, config_params, app, type, version_number,
  remarks, sortby, status) values
 ('params_config', '', 0, 0, 0, 'open_banner=0&open_cash=0', 501, 3, '', '', 1, 1),
 ('redPaper', '', 5, 5, 0, '', 501, 1, '', '', 1, 1);
insert into grade_config values (1, 1, '新秀', '', 1, 1, 1, 1, 0, 0, ''), (2, 2, '学童', '', 2, 10, 2, 1, 0, 0, '');
)SQL";

// Starts each test from a fresh database that breaks no rule. Whoever adds a rule to the validator
// has to keep these rows valid under it, or FixtureKeepsEveryRule fails and the single-fault cases
// lose their clean starting point.
class ContentValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbPath_ = dir_.path() + "fixture.db";
        std::string error;
        // The schema must come first, because the rows need its tables. A fatal failure in SetUp
        // keeps the test body from running on a half-built database.
        ASSERT_TRUE(exec(dbPath_, readFile(std::string(ZQFZ_SOURCE_DIR) + "/content/schema.sql"), &error))
            << error;
        ASSERT_TRUE(exec(dbPath_, kFixtureRows, &error)) << error;
    }

    testsupport::TempDir dir_;
    std::string dbPath_;
};

// Writes just the first 24 bytes of a PNG, up to its width and height, with no pixel data. That is
// enough for a check that reads the size, but the file cannot be decoded as a picture.
void writePngHeader(const std::string& path, int w, int h) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode matters: the signature contains line-end bytes that text mode may translate on
    // some platforms.
    std::ofstream out(path, std::ios::binary);
    const unsigned char head[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    // PNG stores both sizes with the highest byte first: 480 becomes 0, 0, 1, 224, since 1 * 256 +
    // 224 = 480.
    for (int v : {w, h}) {
        const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 8), static_cast<char>(v)};
        out.write(bytes, 4);
    }
}

}  // namespace

// Works on the database and folders named by the build, not on the fixture, so it fails when the
// shipped content itself is wrong or has not been built.
TEST(ContentValidatorShipped, BuiltDatabaseKeepsEveryRule) {
    const std::string res = ZQFZ_RES_DIR;
    const std::string db = res + "/zqfzlocal.db";
    // Naming both folders makes the validator also look up each picture and media file on disk.
    ValidationOptions options{res, ZQFZ_MEDIA_DIR};
    auto issues = ContentValidator::validate(db, options);
    // Not fatal, so the content counts below are still reported when a rule is broken.
    EXPECT_TRUE(issues.empty()) << describe(issues);

    // The highest number stands for the number of levels only because the validator has checked
    // that the numbers have no gaps.
    EXPECT_GE(scalar(db, "select max(level_num) from chengyu_level_item"), 200);
    EXPECT_GE(scalar(db, "select count(*) from chengyucai_level"), 60);
    EXPECT_GE(scalar(db, "select count(*) from chengyu_base"), 800);
    EXPECT_GE(scalar(db, "select count(*) from chengyu_words"), 300);
    EXPECT_EQ(
        scalar(db,
               "select count(*) from chengyu_level_item where name not in (select name from chengyu_base)"),
        0);
    // At least six quiz categories under at least two headers, each with at
    // least fifteen questions, among them picture quizzes and a song quiz.
    const char* const quizzes =
        "from qoz_subject_categories c where c.status = 1 and c.ishavechild = 0 and c.category not in "
        "('chengyujl', 'caichengyu') and (select count(*) from qoz_subjects q where q.category = c.category) "
        ">= 15";
    // The shared tail picks active leaf categories outside the two idiom modes with 15 or more
    // questions. This query counts those categories and the next one counts their distinct
    // parents, so both judge the same set.
    EXPECT_GE(scalar(db, std::string("select count(*) ") + quizzes), 6);
    EXPECT_GE(scalar(db, std::string("select count(distinct c.parent_category) ") + quizzes), 2);
    // Grouping gives one row per category, and the descending order with limit 1 keeps the
    // largest. Some single category must therefore hold 15 pictures by itself; 10 in one and 10 in
    // another would not do. With no match there is no row and scalar gives -1.
    EXPECT_GE(scalar(db,
                     "select count(*) from qoz_subjects where imagename like '%.png' group by category "
                     "order by count(*) desc limit 1"),
              15);
    // The same question for songs, told apart from pictures by the file extension alone.
    EXPECT_GE(scalar(db,
                     "select count(*) from qoz_subjects where imagename like '%.mp3' group by category "
                     "order by count(*) desc limit 1"),
              15);
}

// The baseline for the fault cases: an issue there can be put down to the case's SQL only if the
// untouched rows give none. No folders are passed, so the files the rows name need not exist.
TEST_F(ContentValidatorTest, FixtureKeepsEveryRule) {
    auto issues = ContentValidator::validate(dbPath_);
    EXPECT_TRUE(issues.empty()) << describe(issues);
}

TEST_F(ContentValidatorTest, EachBrokenRuleIsNamedWithItsPlace) {
    const std::string crowd =
        "insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, fromcol, "
        "sourcword_index, invisible_index, chenyu_descr, status) with recursive n(i) as (select 1 union all "
        "select i + 1 from n where i < 13) select 2, 10 + i, '画蛇添足', '画|蛇|添|足', 0, 1 + i, 1, 1, 2, "
        "'x', 1 "
        "from n;";
    struct Case {
        const char* sql;
        const char* table;
        const char* where;
        const char* rule;
    };
    const std::vector<Case> cases = {
        {"delete from db_version", "db_version", "", "version row"},
        {"alter table grade_config rename column beginnum to old_beginnum;"
         "alter table grade_config add column beginnum TEXT",
         "grade_config", "", "integer affinity"},
        {"alter table chengyu_level_item drop column soruceword", "chengyu_level_item", "", "column exists"},
        {"drop table tasks_config", "tasks_config", "", "table exists"},
        {"update chengyu_level_item set level_num = 3 where level_num = 2", "chengyu_level_item", "level 3",
         "level_num contiguous"},
        {"update chengyu_level_item set status = 0 where level_num = 2", "chengyu_level_item", "level 2",
         "active row per level"},
        {"update chengyu_level_item set seq_num = 1 where id = 2", "chengyu_level_item", "level 1 id 2",
         "seq_num unique"},
        {"update chengyu_level_item set name_split = '一|心|一' where id = 1", "chengyu_level_item",
         "level 1 id 1", "name_split four characters"},
        {"update chengyu_level_item set fromrow = 0 where id = 3", "chengyu_level_item", "level 2 id 3",
         "fromrow/fromcol >= 1"},
        {"update chengyu_level_item set fromcol = 3 where id = 2", "chengyu_level_item", "level 1 id 2",
         "crossing same character"},
        // The crossing 心 is hidden by the first idiom, so the second has three hidden cells.
        {"update chengyu_level_item set sourcword_index = 2, invisible_index = 4 where id in (1, 2)",
         "chengyu_level_item", "level 1 id 2", "hidden positions per idiom"},
        {"update chengyu_level_item set sourcword_index = 0, invisible_index = 0 where level_num = 2",
         "chengyu_level_item", "level 2", "hidden cell per level"},
        {"update chengyu_level_item set fromrow = 7 where id = 2", "chengyu_level_item", "level 1",
         "rows fit 9"},
        {"insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, "
         "fromcol, "
         "sourcword_index, chenyu_descr, status) values (2, 2, '画蛇添足', '画|蛇|添|足', 0, 3, 10, 1, 'x', "
         "1)",
         "chengyu_level_item", "level 2", "columns fit screen"},
        {crowd.c_str(), "chengyu_level_item", "level 2", "hidden cells per level"},
        {crowd.c_str(), "chengyu_level_item", "level 2", "idioms per level"},
        {"update chengyu_level_item set name = '一心一意', name_split = '一|心|一|意' where id = 3",
         "chengyu_level_item", "level 2", "no idiom in neighbouring levels"},
        // Level 1 leaves three of seven cells blank, level 2 one of four.
        {"update chengyu_level_item set invisible_index = 1 where id = 1", "chengyu_level_item", "level 2",
         "difficulty rises"},
        {"update chengyu_level_item set invisible_index = 3 where id = 3;"
         "insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, fromcol,"
         " sourcword_index, invisible_index, chenyu_descr, status) values"
         " (3, 1, '心想事成', '心|想|事|成', 0, 1, 1, 2, 0, 'x', 1),"
         " (3, 2, '守株待兔', '守|株|待|兔', 0, 3, 1, 2, 0, 'x', 1)",
         "chengyu_level_item", "level 3", "difficulty rises"},
        // 一心一意 and 一心一德 each wait for 意 or 德: the pool fills them either way.
        {"insert into chengyu_base (id, name, pinyin, explanation) values"
         " (5, '一心一德', 'yī xīn yī dé', '大家一条心，为同一目的而努力。');"
         "insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, fromcol,"
         " sourcword_index, invisible_index, chenyu_descr, status) values"
         " (3, 1, '一心一意', '一|心|一|意', 0, 1, 1, 4, 0, 'x', 1),"
         " (3, 2, '一心一德', '一|心|一|德', 0, 3, 1, 4, 0, 'x', 1)",
         "chengyu_level_item", "level 3", "one solution"},
        {"update chengyu_level_item set chenyu_descr = '' where id = 3;"
         "update chengyu_base set explanation = '' where name = '画蛇添足'",
         "chengyu_level_item", "level 2 id 3", "explanation"},
        {"update chengyu_level_item set name = '画龙添足', name_split = '画|龙|添|足' where id = 3",
         "chengyu_level_item", "level 2 id 3", "idiom in dictionary"},
        {"update chengyucai_level set id = 2", "chengyucai_level", "id 2", "id contiguous"},
        {"update chengyucai_level set resulttext_split = '守|株|待'", "chengyucai_level", "id 1",
         "four answer characters"},
        {"update chengyucai_level set resulttext = '守株待鸟', resulttext_split = '守|株|待|鸟', "
         "chenyu_descr = ''",
         "chengyucai_level", "id 1", "answer known"},
        {"update chengyucai_level set imagename = '../cai_01.png'", "chengyucai_level", "id 1",
         "picture file"},
        {"insert into chengyu_words values ('一二')", "chengyu_words", "word \"一二\"", "single character"},
        {"delete from chengyu_words where rowid > 100", "chengyu_words", "", "filler count"},
        {"update chengyu_base set pinyin = 'huà shé tiān' where id = 3", "chengyu_base", "id 3", "pinyin"},
        {"update chengyu_base set pinyin = 'huà shé tiān zhǔu' where id = 3", "chengyu_base", "id 3",
         "pinyin"},
        {"update chengyu_base set pinyin = 'shǒu zhū dìa tù' where id = 4", "chengyu_base", "id 4", "pinyin"},
        {"update chengyu_base set explanation = '' where id = 4", "chengyu_base", "id 4", "explanation"},
        {"update chengyu_base set example = '他总是这样。' where id = 4", "chengyu_base", "id 4", "example"},
        {"insert into chengyu_base (id, name, pinyin, explanation) values (5, '守株待兔', 'shǒu zhū dài tù', "
         "'x')",
         "chengyu_base", "id 5", "name unique"},
        {"drop index chengyu_base_name", "chengyu_base", "", "name index"},
        {"update qoz_subject_categories set parent_category = 'tuxiang' where category = 'chengyujl'",
         "qoz_subject_categories", "category chengyujl", "two levels"},
        {"delete from qoz_subject_categories where category = 'caichengyu'", "qoz_subject_categories", "",
         "idiom mode leaves"},
        {"update qoz_subject_categories set id = 0 where category = 'tuxiang'", "qoz_subject_categories",
         "category tuxiang", "quiz leaf id"},
        {"update qoz_subject_categories set category = 'tu xiang' where id = 3", "qoz_subject_categories",
         "id 3", "category key ascii"},
        {"update qoz_subject_categories set ishavechild = 1 where category = 'tuxiang'",
         "qoz_subject_categories", "category tuxiang", "ishavechild"},
        {"update qoz_subject_categories set ishavechild = 0 where category = 'wenda'",
         "qoz_subject_categories", "category wenda", "ishavechild"},
        {"update qoz_subject_categories set image_name = '' where category = 'wenda'",
         "qoz_subject_categories", "category wenda", "header picture"},
        {"update qoz_subjects set level_num = 3 where level_num = 2", "qoz_subjects",
         "category tuxiang level 3", "level_num contiguous"},
        {"update qoz_subjects set level_num = 1", "qoz_subjects", "category tuxiang level 1",
         "one row per level"},
        {"update qoz_subjects set resulttext_split = '熊|' where level_num = 1", "qoz_subjects",
         "category tuxiang level 1", "answer split"},
        {"update qoz_subjects set resulttext = '熊猫熊猫熊猫', resulttext_split = '熊|猫|熊|猫|熊|猫' "
         "where level_num = 1",
         "qoz_subjects", "category tuxiang level 1", "answer fits"},
        {"update qoz_subjects set imagepath = 'qoz/../a/' where level_num = 1", "qoz_subjects",
         "category tuxiang level 1", "media path"},
        {"update qoz_subjects set imagepath = 'qoz/a' where level_num = 1", "qoz_subjects",
         "category tuxiang level 1", "media path"},
        {"update qoz_subjects set imagename = 'p1.png?x=1' where level_num = 1", "qoz_subjects",
         "category tuxiang level 1", "media path"},
        {"update qoz_subjects set imagename = 'p1.mp3.png' where level_num = 1", "qoz_subjects",
         "category tuxiang level 1", "media path"},
        {"update qoz_subjects set imageurl = null where level_num = 2", "qoz_subjects",
         "category tuxiang level 2", "media path"},
        {"delete from qoz_subject_words where rowid > 5", "qoz_subjects", "category tuxiang level 1",
         "filler words"},
        // A filler that repeats an answer character shows it twice among the tiles.
        {"insert into qoz_subject_words values ('虎', 'tpl')", "qoz_subjects", "category tuxiang level 1",
         "filler not an answer character"},
        {"insert into qoz_subject_words values (char(20000), 'tpl')", "qoz_subject_words", "category tpl",
         "filler words unique"},
        {"insert into chengyu_words values ('株')", "chengyu_words", "word \"株\"",
         "filler not an answer character"},
        {"insert into chengyu_words values ('一')", "chengyu_words", "word \"一\"", "filler words unique"},
        // 熊猫 also goes by 猫熊, which its own two tiles spell.
        {"update qoz_subjects set resulttext = '熊猫', resulttext_split = '熊|猫' where level_num = 1",
         "qoz_subjects", "category tuxiang level 1", "one answer"},
        // 凤梨 is also 菠萝, which two filler tiles spell.
        {"update qoz_subjects set resulttext = '凤梨', resulttext_split = '凤|梨' where level_num = 1;"
         "insert into qoz_subject_words values ('菠', 'tpl'), ('萝', 'tpl')",
         "qoz_subjects", "category tuxiang level 1", "one answer"},
        {"update chengyucai_level set resulttext = '天长地久', resulttext_split = '天|长|地|久';"
         "insert into chengyu_base (id, name, pinyin, explanation) values"
         " (5, '天长地久', 'tiān cháng dì jiǔ', '跟天和地存在的时间一样长。'),"
         " (6, '地久天长', 'dì jiǔ tiān cháng', '跟天和地存在的时间一样长。')",
         "chengyucai_level", "id 1", "one answer"},
        // 不亢不卑 is another order of 不卑不亢: with both 卑 and 亢 blank the pool spells either.
        {"insert into chengyu_base (id, name, pinyin, explanation) values"
         " (5, '不卑不亢', 'bù bēi bù kàng', '既不自卑，也不高傲。');"
         "insert into chengyu_level_item (level_num, seq_num, name, name_split, isvertical, fromrow, fromcol,"
         " sourcword_index, invisible_index, chenyu_descr, status) values"
         " (3, 1, '不卑不亢', '不|卑|不|亢', 0, 1, 1, 2, 4, 'x', 1)",
         "chengyu_level_item", "level 3", "one solution"},
        // 月圆花好 is another order of 花好月圆, though the dictionary knows only one.
        {"update chengyucai_level set resulttext = '花好月圆', resulttext_split = '花|好|月|圆'",
         "chengyucai_level", "id 1", "one answer"},
        // 跑马 and 货轮 name the same things as 赛马 and 轮船.
        {"update qoz_subjects set resulttext = '赛马', resulttext_split = '赛|马' where level_num = 1;"
         "insert into qoz_subject_words values ('跑', 'tpl')",
         "qoz_subjects", "category tuxiang level 1", "one answer"},
        {"update qoz_subjects set resulttext = '轮船', resulttext_split = '轮|船' where level_num = 1;"
         "insert into qoz_subject_words values ('货', 'tpl')",
         "qoz_subjects", "category tuxiang level 1", "one answer"},
        {"create unique index honor_once on honor_config (id)", "honor_config", "", "no constraints"},
        {"drop table friend_config; create table friend_config (id INTEGER NOT NULL, active_goldcoin "
         "INTEGER, "
         "contribution_percent INTEGER, share_desc TEXT, income_desc TEXT, active_desc TEXT, config_params "
         "TEXT, "
         "status INTEGER, scancode_desc TEXT)",
         "friend_config", "", "no constraints"},
        {"update app_config set config_params = 'open_cash=1' where name = 'params_config'", "app_config",
         "name params_config", "cash mode off"},
        {"delete from app_config where name = 'params_config'", "app_config", "", "cash mode off"},
        {"update app_config set addnum = 0 where name = 'redPaper'", "app_config", "name redPaper",
         "red paper step"},
        {"update grade_config set beginnum = 3 where grade = 2", "grade_config", "id 2", "grade spans"},
        {"delete from grade_config where grade = 2", "grade_config", "", "grade spans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        testsupport::TempDir copyDir;
        std::string copy = copyDir.path() + "case.db";
        std::filesystem::copy_file(dbPath_, copy);
        std::string error;
        ASSERT_TRUE(exec(copy, c.sql, &error)) << error;
        auto issues = ContentValidator::validate(copy);
        bool found = false;
        for (const auto& issue : issues) {
            if (issue.table == c.table && issue.where == c.where && issue.rule == c.rule) {
                found = true;
                std::string message = issue.message();
                EXPECT_NE(message.find(c.table), std::string::npos);
                EXPECT_NE(message.find(c.rule), std::string::npos);
            }
        }
        EXPECT_TRUE(found) << "expected \"" << c.table << " " << c.where << ": " << c.rule << "\", got:\n"
                           << describe(issues);
    }
}

// The rows stay the same throughout and only the files on disk change, so any issue must come from
// looking up a file.
TEST_F(ContentValidatorTest, PicturesAndMediaAreLookedUpInTheirFolders) {
    const std::string res = dir_.path() + "res";
    const std::string media = dir_.path() + "media";
    ValidationOptions options{res, media};
    struct Case {
        const char* name;
        int picW, picH;  // 0: no picture file
        bool mediaFiles;
        const char* table;
        const char* rule;  // nullptr: no issue
    };
    // Width to height may be 480:360 = 1.33 or 300:300 = 1 but not 500:300 = 1.67, so the accepted
    // limit lies between 1.33 and 1.67. The cases do not pin it down further.
    const std::vector<Case> cases = {
        {"all present", 480, 360, true, nullptr, nullptr},
        {"square picture", 300, 300, true, nullptr, nullptr},
        {"picture missing", 0, 0, true, "chengyucai_level", "picture file"},
        {"picture too wide", 500, 300, true, "chengyucai_level", "picture aspect"},
        {"quiz files missing", 480, 360, false, "qoz_subjects", "media file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the previous case would hide a missing picture or media file, so both
        // trees start empty.
        std::filesystem::remove_all(res);
        std::filesystem::remove_all(media);
        // The folders themselves always exist; a case leaves out files, never the root that the
        // options name.
        std::filesystem::create_directories(res);
        std::filesystem::create_directories(media);
        if (c.picW) {
            // A picture level stores just cai_01.png, and the validator looks for it below
            // caiLevelImages.
            writePngHeader(res + "/caiLevelImages/cai_01.png", c.picW, c.picH);
        }
        if (c.mediaFiles) {
            // A quiz file is found by joining imagepath and imagename below the media folder:
            // qoz/a/ and p1.png give qoz/a/p1.png.
            writePngHeader(media + "/qoz/a/p1.png", 480, 360);
            std::filesystem::create_directories(media + "/qoz/b");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before validation starts.
            std::ofstream(media + "/qoz/b/s1.mp3") << "ID3";
        }
        auto issues = ContentValidator::validate(dbPath_, options);
        // A null rule marks a case that must pass, and its null table is never compared.
        if (!c.rule) {
            EXPECT_TRUE(issues.empty()) << describe(issues);
            continue;
        }
        // Without this the loop below would run zero times and the case would pass with no issue
        // found.
        ASSERT_FALSE(issues.empty());
        // Stricter than the rule test: every issue must be the expected one. A missing picture,
        // for instance, must not be reported for its aspect as well.
        for (const auto& issue : issues) {
            EXPECT_EQ(issue.table, c.table) << issue.message();
            EXPECT_EQ(issue.rule, c.rule) << issue.message();
        }
    }
}

TEST(ContentValidatorFile, MissingOrForeignFileFailsCleanly) {
    testsupport::TempDir dir;
    // Nothing creates this file, so the validator has to report the failed open itself.
    auto missing = ContentValidator::validate(dir.path() + "none.db");
    // Exactly one issue is wanted: a file that does not open must not be followed by a complaint
    // for each table. The check is fatal because the next line reads element 0.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].rule, "file opens");

    // SQLite opens a file without reading it, so text that is no database is noticed at the first
    // query and not at the open. That is why the test asks for some issue but names no rule.
    std::ofstream(dir.path() + "text.db") << "not a database at all, just some text";
    auto foreign = ContentValidator::validate(dir.path() + "text.db");
    EXPECT_FALSE(foreign.empty());
}
