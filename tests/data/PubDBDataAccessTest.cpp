/*
 * Runs every kind of read that PubDBDataAccess offers here against a small SQLite database and
 * compares fields, row order and log lines with values worked out from the rows below. The fixture
 * writes those rows as the working copy before each test, and the access object then reads them
 * through its normal path. Some tests rebuild the working copy half way, and the next read must
 * see the new content. Messages logged during a test gather in env, so an empty list there shows
 * that no query failed and no content was reported. The final test leaves the fixture out and
 * reads a database that has none of the expected tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/AppConstants.h"
#include "data/DataTestEnv.h"
#include "data/PubDBDataAccess.h"
#include "engine/platform/Random.h"

namespace {

// Level 1: two crossing idioms (out of id order) and an inactive one; level 2:
// inactive rows only; level 3: content the crossword cannot place.
const char* const kIdiomRows = R"sql(
insert into chengyu_level_item (id, level_num, seq_num, name, name_split, isvertical, fromrow, fromcol,
    sourcword_index, invisible_index, chenyu_descr, status, frist_chengyu, connect_index, toword_index)
values
 (7, 1, 2, '心想事成', '心|想|事|成', 1, 1, 2, 3, 4, null, 1, null, '2x', null),
 (3, 1, 1, '一心一意', '一|心|一|意', 0, 1, 1, 2, 4, '专心', 1, '是', ' -3', '12abc'),
 (5, 1, 3, '三心二意', '三|心|二|意', 0, 5, 1, 1, 2, '', 0, null, null, null),
 (8, 2, 1, '四面八方', '四|面|八|方', 0, 1, 1, 1, 2, '', 2, null, null, null),
 (9, 3, 1, '一心一意', '一|心|一|意', 0, 1, 1, 2, 4, '', 1, null, null, null),
 (10, 3, 2, '三心二意', '三|心|二|意', 1, 1, 2, 1, 2, '', 1, null, null, null),
 (11, 3, 3, '画蛇添足', '画|蛇|添', 0, 4, 1, 1, 2, '', 1, null, null, null),
 (12, 3, 4, '画龙点睛', '画|龙||睛', 0, 5, 1, 1, 2, '', 1, null, null, null);
insert into chengyucai_level values
 (1, 'cai_1.png', '守株待兔', '守|株|待|兔', 'shǒu zhū dài tù', '比喻死守经验', 1),
 (2, 'cai_2.png', '对牛弹琴', '对|牛|弹|琴', 'duì niú tán qín', null, 0),
 (3, 'cai_3.png', '亡羊补牢', '亡羊|补牢', '', '', 1);
insert into chengyu_base values
 (5, '一心一意', 'yī xīn yī yì', 'yxyy', '《三国志》', '只有一个心眼儿', '他一心一意地工作'),
 (6, '一心一意', 'second', '', '', '', ''),
 (7, 'it''s; drop table chengyu_base; --', 'quoted', '', '', '', '');
)sql";

// Builds one insert statement per word, numbering the words from 0. With a null group the row has
// one column, otherwise the group becomes the second: prefix "x", group "xing" and count 6 give
// ('x0','xing') up to ('x5','xing'). The texts are pasted in unescaped, so they must not hold a
// single quote.
std::string wordRows(const char* table, const char* group, const std::string& prefix, int count) {
    std::string sql;
    for (int i = 0; i < count; ++i) {
        sql += std::string("insert into ") + table + " values('" + prefix + std::to_string(i) + "'" +
               (group ? std::string(",'") + group + "'" : "") + ");";
    }
    return sql;
}

// Top level: 'idiom' (sortby 2, empty parent), 'quiz' (sortby 1, NULL parent),
// an inactive 'oldtop', and a category whose parent is a space.
const char* const kQuizRows = R"sql(
insert into qoz_subject_categories values
 (1, '', '', 'idiom', '成语', 1, '', 'main_idiom.png', 0, 1, 2),
 (2, '', null, 'quiz', '脑筋急转弯', 1, '', 'main_quiz.png', 0, 1, 1),
 (9, '', ' ', 'spaced', '空格', 0, '', '', 0, 1, 0),
 (10, '', '', 'oldtop', '旧', 1, '', '', 0, 0, 3),
 (11, '', 'idiom', 'chengyujl', '成语接龙', 0, '', '', 1, 1, 2),
 (12, '', 'idiom', 'caichengyu', '看图猜成语', 0, '', '', 0, 1, 1),
 (13, '', 'idiom', 'hidden', '隐藏', 0, '', '', 0, 0, 0),
 (14, 'riddle', 'quiz', 'riddle', '谜语', 0, 'show', 'r.png', 1, 1, 1),
 (15, '', 'oldtop', 'orphan', '孤儿', 0, '', '', 0, 1, 1);
insert into qoz_subjects values
 (100, 'riddle', 'quiz', 'riddle', '谜语', '月亮', '月|亮', '', 'pics/', 'moon.jpg', 1),
 (101, 'riddle', 'quiz', 'riddle', '谜语', '太阳', '太|阳', null, '', '', 2),
 (102, 'xingming', 'quiz', 'names', '人名', '李白', '李|白', 'http://elsewhere/', 'songs/', 'a.mp3', 1);
)sql";

// Compares two lists without regard to order but with regard to repeats, so {a, a, b} differs from
// {a, b}. The parameters are copies because both are sorted here, which leaves the caller's lists
// as they were.
bool sameWords(std::vector<std::string> a, std::vector<std::string> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Counts the words starting with prefix. A word shorter than the prefix compares unequal, so it
// needs no length check of its own.
int countWithPrefix(const std::vector<std::string>& pool, const std::string& prefix) {
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [&](const std::string& w) {
        return w.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Gives each test its own database with enough filler words for every pool. The four filler groups
// start with w, r, x and m, and the answers used in the tests start with none of these, so the
// first letter of a pooled word shows which group it was drawn from.
class PubDBDataAccessTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so rows replaced by one test are back
    // for the next one.
    void SetUp() override {
        env.installWorkingCopy(
            std::string(kIdiomRows) + kQuizRows + wordRows("chengyu_words", nullptr, "w", 30) +
            wordRows("qoz_subject_words", "riddle", "r", 20) + wordRows("qoz_subject_words", "xing", "x", 6) +
            wordRows("qoz_subject_words", "ming", "m", 12));
    }
    PubDBDataAccess* access = PubDBDataAccess::getInstance();
    DataTestEnv env;
};

}  // namespace

// Level 1 is inserted as ids 7, 3, 5 with seq_num 2, 1, 3. Sorting by seq_num puts id 3 first, and
// id 5 drops out because its status is 0. The two that remain cross at row 1, column 2, where both
// have 心, so nothing is logged.
TEST_F(PubDBDataAccessTest, LevelItemsAreActiveRowsInSeqOrder) {
    ChengyuLevelItemList items = access->getChengyuLevelItemList(1);
    ASSERT_EQ(items.list.size(), 2u);
    const ChengyuLevelItemInfo& first = items.list[0];
    EXPECT_EQ(first.id, 3);
    EXPECT_EQ(first.seq_num, 1);
    EXPECT_EQ(first.name, "一心一意");
    EXPECT_EQ(first.name_split, "一|心|一|意");
    EXPECT_EQ(first.isvertical, 0);
    EXPECT_EQ(first.fromrow, 1);
    EXPECT_EQ(first.fromcol, 1);
    EXPECT_EQ(first.sourcword_index, 2);
    EXPECT_EQ(first.invisible_index, 4);
    EXPECT_EQ(first.chenyu_descr, "专心");
    EXPECT_EQ(first.frist_chengyu, "是");
    EXPECT_EQ(first.status, 1);
    // Integer columns holding text read as their leading number.
    EXPECT_EQ(first.connect_index, -3);
    // The stored text is '12abc': reading stops at the first character that is not part of the
    // number.
    EXPECT_EQ(first.toword_index, 12);

    const ChengyuLevelItemInfo& second = items.list[1];
    EXPECT_EQ(second.id, 7);
    EXPECT_EQ(second.isvertical, 1);
    EXPECT_EQ(second.connect_index, 2);
    // NULL columns leave their fields empty.
    EXPECT_EQ(second.chenyu_descr, "");
    EXPECT_EQ(second.frist_chengyu, "");
    // A NULL integer reads as 0, so callers cannot tell it from a stored 0.
    EXPECT_EQ(second.toword_index, 0);

    // The only row of level 2 has status 2, which shows that active means exactly 1 and not merely
    // nonzero.
    EXPECT_TRUE(access->getChengyuLevelItemList(2).list.empty());
    EXPECT_TRUE(access->getChengyuLevelItemList(99).list.empty());
    EXPECT_TRUE(env.lines().empty()) << "playable levels log nothing";
}

// Content problems are reported but do not hold rows back: the level still returns four items,
// with one log line for each of its three problems.
TEST_F(PubDBDataAccessTest, UnplayableIdiomsAreLoggedWhenTheLevelIsRead) {
    ChengyuLevelItemList items = access->getChengyuLevelItemList(3);
    EXPECT_EQ(items.list.size(), 4u) << "the rows are still handed over";
    ASSERT_EQ(env.lines().size(), 3u);
    // Id 9 runs across from row 1, column 1 and puts 心 in column 2. Id 10 runs down from row 1,
    // column 2 and puts 三 in that same cell. Crossing idioms must agree on the shared letter, as
    // the pair in level 1 does.
    EXPECT_EQ(env.lines()[0], "成语接龙第3关第1行第2列有两个字:心（一心一意）与三（三心二意）");
    EXPECT_EQ(env.lines()[1], "成语接龙第3关的成语无法拆成四个字:画蛇添足（画|蛇|添）");
    // Splitting on the bar gives four pieces here, but the third is empty, and an empty piece does
    // not count as a letter.
    EXPECT_EQ(env.lines()[2], "成语接龙第3关的成语无法拆成四个字:画龙点睛（画|龙||睛）");

    // Emptied so that the count below covers the picture level alone.
    env.clearLines();
    EXPECT_EQ(access->getChengyucaiLevelInfo(3).id, 3);
    ASSERT_EQ(env.lines().size(), 1u);
    EXPECT_EQ(env.lines()[0], "看图猜成语第3关的答案无法拆成四个字:亡羊补牢（亡羊|补牢）");
}

// The highest level number is what callers use as the upper end of a level range, so a category or
// table without rows must give 0 and not an error.
TEST_F(PubDBDataAccessTest, HighestLevels) {
    EXPECT_EQ(access->getJieLongMaxLevelNum(), 3);
    EXPECT_EQ(access->getCaiMaxLevelNum(), 3);
    EXPECT_EQ(access->getQozCaiMaxLevelNum("riddle"), 2);
    EXPECT_EQ(access->getQozCaiMaxLevelNum("nothing"), 0);

    // Replaces the content with tables that hold no rows. The maximum over no rows is NULL and
    // reads as 0 without a log line, whereas a missing table would log a failed query.
    DataTestEnv::buildContent(env.workingDb(), "");
    EXPECT_EQ(access->getJieLongMaxLevelNum(), 0);
    EXPECT_EQ(access->getCaiMaxLevelNum(), 0);
    EXPECT_TRUE(env.lines().empty());
}

// Looks levels up by id alone. Callers must look at status themselves, since an inactive row comes
// back like any other.
TEST_F(PubDBDataAccessTest, PictureLevelById) {
    ChengyucaiLevelInfo level = access->getChengyucaiLevelInfo(1);
    EXPECT_EQ(level.id, 1);
    EXPECT_EQ(level.imagename, "cai_1.png");
    EXPECT_EQ(level.resulttext, "守株待兔");
    EXPECT_EQ(level.resulttext_split, "守|株|待|兔");
    EXPECT_EQ(level.chenyu_pinyin, "shǒu zhū dài tù");
    EXPECT_EQ(level.chenyu_descr, "比喻死守经验");
    EXPECT_EQ(level.status, 1);

    ChengyucaiLevelInfo inactive = access->getChengyucaiLevelInfo(2);
    EXPECT_EQ(inactive.id, 2);
    EXPECT_EQ(inactive.status, 0);
    EXPECT_EQ(inactive.chenyu_descr, "");

    // An id without a row gives a result with zeros and empty texts. No stored level here has id
    // 0, so id 0 is how a caller recognises a miss.
    ChengyucaiLevelInfo missing = access->getChengyucaiLevelInfo(42);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.resulttext, "");
    EXPECT_EQ(missing.imagename, "");
}

// Looks idioms up by exact name and binds the name as a value, so its characters cannot change the
// statement.
TEST_F(PubDBDataAccessTest, DictionaryByName) {
    ChengyuBaseInfo entry = access->getChengyuBaseInfo("一心一意");
    EXPECT_EQ(entry.id, 5) << "the first of two entries with one name";
    EXPECT_EQ(entry.pinyin, "yī xīn yī yì");
    EXPECT_EQ(entry.abbreviation, "yxyy");
    EXPECT_EQ(entry.derivation, "《三国志》");
    EXPECT_EQ(entry.explanation, "只有一个心眼儿");
    EXPECT_EQ(entry.example, "他一心一意地工作");

    EXPECT_EQ(access->getChengyuBaseInfo("不存在").id, 0);
    // A name holding quotes and statement text is only a value.
    EXPECT_EQ(access->getChengyuBaseInfo("it's; drop table chengyu_base; --").pinyin, "quoted");
    // Pasted into the statement, this text would make the condition true for every row and return
    // some entry. As a bound value it matches no name, hence id 0.
    EXPECT_EQ(access->getChengyuBaseInfo("' or '1'='1").id, 0);
    // Still finding the entry proves that the drop table text in the earlier lookup was not run.
    EXPECT_EQ(access->getChengyuBaseInfo("一心一意").id, 5);
    EXPECT_TRUE(env.lines().empty());
}

// A pool is the answer's letters topped up with fillers to 15. Four letters leave room for 11
// fillers, and all four must be present or the level could not be solved.
TEST_F(PubDBDataAccessTest, PictureLetterPool) {
    const std::vector<std::string> answer = {"守", "株", "待", "兔"};
    std::vector<std::string> pool = access->getCaiWordList(answer);
    ASSERT_EQ(pool.size(), 15u);
    EXPECT_EQ(countWithPrefix(pool, "w"), 11);
    for (auto& c : answer) EXPECT_NE(std::find(pool.begin(), pool.end(), c), pool.end()) << c;

    // Sixteen given words exceed the pool size. They all come back, since cutting the list to 15
    // would lose a part of the answer.
    std::vector<std::string> many;
    for (int i = 0; i < 16; ++i) many.push_back("g" + std::to_string(i));
    pool = access->getCaiWordList(many);
    EXPECT_TRUE(sameWords(pool, many)) << "no fillers beyond 15 given";

    // A short filler table gives what it has.
    DataTestEnv::buildContent(env.workingDb(), wordRows("chengyu_words", nullptr, "w", 5));
    // Four given words and the five fillers in the table make 9; no filler is repeated to reach
    // 15.
    EXPECT_EQ(access->getCaiWordList(answer).size(), 9u);
}

// Picking and shuffling must draw on engine::Random alone for a seed to repeat a pool. SQLite's
// own random() does not follow that seed, so choosing fillers with it would break this test.
TEST_F(PubDBDataAccessTest, SeededPoolsRepeat) {
    const std::vector<std::string> answer = {"守", "株", "待", "兔"};
    engine::Random::seed(2024);
    std::vector<std::string> first = access->getCaiWordList(answer);
    std::vector<std::string> quizFirst = access->getQozCaiWordList({"李", "白"}, "xingming");
    // Both pools use up numbers from the same generator, so after seeding again the calls must
    // come in the same order as the first time.
    engine::Random::seed(2024);
    EXPECT_EQ(access->getCaiWordList(answer), first);
    EXPECT_EQ(access->getQozCaiWordList({"李", "白"}, "xingming"), quizFirst);

    // Another seed picks and orders differently.
    engine::Random::seed(7);
    EXPECT_NE(access->getCaiWordList(answer), first);

    // Over many draws every given word visits every place.
    std::set<size_t> places;
    // With even placement the chance that a word misses one particular place in 200 draws is
    // (14/15)^200, about one in a million. The seed set above also makes the outcome the same on
    // every run.
    for (int i = 0; i < 200; ++i) {
        auto pool = access->getCaiWordList(answer);
        // If the word were missing, find would return the end and add 15 to the set, one past the
        // last valid place.
        places.insert(std::find(pool.begin(), pool.end(), "守") - pool.begin());
    }
    EXPECT_EQ(places.size(), 15u);
}

// The word template decides the fillers. "xingming" takes 4 words from the "xing" group and then
// fills up to 15 from "ming"; another template fills up from the group of its own name.
TEST_F(PubDBDataAccessTest, QuizLetterPools) {
    // The three counts are the expected number of pooled words starting with x, m and r.
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* category;
        size_t size;
        int surnames, givenNames, riddles;
    };
    // Two given words and 4 surnames leave 15 - 2 - 4 = 9 given names. With twelve given words the
    // 4 surnames are still added, which makes 16 and leaves no room for given names. The table
    // holds 6 surnames, so 4 is a fixed share and not a shortage.
    const Case cases[] = {
        {"name template", {"李", "白"}, "xingming", 15, 4, 9, 0},
        {"name template, long answer",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
         "xingming",
         16,
         4,
         0,
         0},
        {"other template", {"月", "亮", "星", "辰"}, "riddle", 15, 0, 0, 11},
        {"template without fillers", {"月", "亮"}, "nothing", 2, 0, 0, 0},
        {"fifteen given", std::vector<std::string>(15, "z"), "riddle", 15, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pool = access->getQozCaiWordList(c.words, c.category);
        EXPECT_EQ(pool.size(), c.size);
        EXPECT_EQ(countWithPrefix(pool, "x"), c.surnames);
        EXPECT_EQ(countWithPrefix(pool, "m"), c.givenNames);
        EXPECT_EQ(countWithPrefix(pool, "r"), c.riddles);
    }
    EXPECT_TRUE(env.lines().empty());
}

// An empty parent and a NULL parent both mean top level, but a single space does not. The 'spaced'
// row is active with sortby 0, so it would come first if blanks were trimmed.
TEST_F(PubDBDataAccessTest, TopLevelCategoriesHaveNoParent) {
    std::vector<SubjectCateInfo> top = access->getSubjectCateList("");
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].category, "quiz");
    EXPECT_EQ(top[0].parent_category, "");
    EXPECT_EQ(top[1].category, "idiom");
    EXPECT_EQ(top[1].id, 1);
    EXPECT_EQ(top[1].categoryname, "成语");
    EXPECT_EQ(top[1].ishavechild, 1);
    EXPECT_EQ(top[1].image_name, "main_idiom.png");
}

// Children are the active rows of one parent in sortby order: 'caichengyu' has 1 and 'chengyujl'
// has 2, while 'hidden' has 0 but is inactive.
TEST_F(PubDBDataAccessTest, ChildCategoriesAndLeaves) {
    std::vector<SubjectCateInfo> children = access->getSubjectCateList("idiom");
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].category, "caichengyu");
    EXPECT_EQ(children[1].category, "chengyujl");
    EXPECT_EQ(children[1].ishot, 1);
    EXPECT_TRUE(access->getSubjectCateList("riddle").empty());
    EXPECT_TRUE(access->getSubjectCateList("' or ''='").empty());

    // Leaves are active rows with ishavechild 0. Id 15 counts although its parent 'oldtop' is
    // inactive, so the parent's status plays no part. A set is used because the order of this list
    // is not part of the check.
    std::set<int> leaves;
    for (auto& c : access->getSubjectAllSubCateList()) leaves.insert(c.id);
    EXPECT_EQ(leaves, (std::set<int>{9, 11, 12, 14, 15}));

    SubjectCateInfo riddle = access->getSubjectCateInfo(14);
    EXPECT_EQ(riddle.word_template, "riddle");
    EXPECT_EQ(riddle.parent_category, "quiz");
    EXPECT_EQ(riddle.showname, "show");
    EXPECT_EQ(riddle.image_name, "r.png");
    EXPECT_EQ(access->getSubjectCateInfo(13).category, "hidden") << "any status by id";

    SubjectCateInfo missing = access->getSubjectCateInfo(77);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.ishavechild, 0);
    EXPECT_EQ(missing.ishot, 0);
    EXPECT_EQ(missing.category, "");
}

// A question's imageurl is not the stored text: any non-NULL value is replaced by the address
// AppConstants holds at that moment, even the other address stored with id 102.
TEST_F(PubDBDataAccessTest, QuestionsByCategoryAndLevel) {
    // The address follows the constant as it is when the row is read.
    AppConstants::Deployment deployment = AppConstants::fromSettings();
    // AppConstants is shared by the whole process, so the old deployment is kept to be restored at
    // the end. The checks in between use EXPECT, which carries on after a failure; an ASSERT would
    // leave the test early and skip the restore.
    const AppConstants::Deployment before = deployment;
    deployment.serverHost = "pictures.test";
    AppConstants::compose(deployment);
    SubjectInfo first = access->getSubjectInfo("riddle", 1);
    EXPECT_EQ(first.id, 100);
    EXPECT_EQ(first.word_template, "riddle");
    EXPECT_EQ(first.parent_category, "quiz");
    EXPECT_EQ(first.category_name, "谜语");
    EXPECT_EQ(first.resulttext, "月亮");
    EXPECT_EQ(first.resulttext_split, "月|亮");
    EXPECT_EQ(first.imagepath, "pics/");
    EXPECT_EQ(first.imagename, "moon.jpg");
    EXPECT_EQ(first.level_num, 1);
    EXPECT_EQ(first.imageurl, "http://pictures.test:8090/pixquill/") << "an empty imageurl still counts";

    EXPECT_EQ(access->getSubjectInfo("riddle", 2).imageurl, "") << "a NULL imageurl stays empty";
    EXPECT_EQ(access->getSubjectInfo("names", 1).imageurl, "http://pictures.test:8090/pixquill/");

    // Level 3 lies past the last riddle. No row means no address is filled in either, so every
    // field keeps its empty value.
    SubjectInfo beyond = access->getSubjectInfo("riddle", 3);
    EXPECT_EQ(beyond.id, 0);
    EXPECT_EQ(beyond.level_num, 0);
    EXPECT_EQ(beyond.resulttext, "");
    EXPECT_EQ(beyond.imageurl, "");
    AppConstants::compose(before);
    EXPECT_EQ(access->getSubjectInfo("names", 1).imageurl, "http://127.0.0.1:8090/pixquill/");
}

// A database without the content tables must not stop the caller: each read logs its failure and
// returns an empty result. The suite has its own name because GoogleTest does not allow TEST and
// TEST_F in one suite.
TEST(PubDBDataAccessFailure, MissingTablesGiveEmptyResults) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(), "create table unrelated (x);");
    auto* access = PubDBDataAccess::getInstance();
    EXPECT_EQ(access->getJieLongMaxLevelNum(), 0);
    EXPECT_TRUE(access->getChengyuLevelItemList(1).list.empty());
    EXPECT_EQ(access->getChengyucaiLevelInfo(1).id, 0);
    EXPECT_EQ(access->getChengyuBaseInfo("一心一意").id, 0);
    // The filler query fails, yet the given words are returned, so the answer survives a broken
    // table.
    EXPECT_TRUE(sameWords(access->getCaiWordList({"a", "b"}), {"a", "b"}));
    EXPECT_TRUE(access->getSubjectCateList("").empty());
    EXPECT_EQ(access->getSubjectInfo("riddle", 1).id, 0);
    EXPECT_TRUE(sameWords(access->getQozCaiWordList({"a"}, "xingming"), {"a"}));
    EXPECT_EQ(env.countLinesStartingWith("查询失败，错误码:1，"), static_cast<int>(env.lines().size()));
    // Seven of the reads run one query each, and the name template runs two, one for surnames and
    // one for given names: 7 + 2 = 9.
    EXPECT_EQ(env.lines().size(), 9u);
}
