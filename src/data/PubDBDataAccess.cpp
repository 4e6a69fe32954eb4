#include "data/PubDBDataAccess.h"

#include <algorithm>

#include "app/AppConstants.h"
#include "data/ContentCheck.h"
#include "data/DBRowFields.h"
#include "data/PubDBUtil.h"
#include "engine/platform/Random.h"

namespace {

// The size a word pool is filled up to, given words included. It is no upper limit: given words
// beyond 15 are all kept.
const int kPoolSize = 15;
// Surnames are drawn as a fixed share of a name pool, so that it does not fill up with given-name
// characters alone.
const int kSurnameFillers = 4;
const char* const kNameTemplate = "xingming";
const char* const kSurnameGroup = "xing";
const char* const kGivenNameGroup = "ming";

const char* const kJieLongMaxLevelQuery = "select max(level_num) as level_num_max from chengyu_level_item";
const char* const kCaiMaxLevelQuery = "select max(id) as level_num_max from chengyucai_level";
// The sort gives ChengyuLevelItemList its seq_num order. Rows whose status is not 1 are left out.
const char* const kLevelItemsQuery =
    "select id,level_num,frist_chengyu,seq_num,name,name_split,isvertical,fromrow,fromcol,connect_index,"
    "connect_word,sourcword_index,soruceword,toword_index,invisible_index,invisible_word,chenyu_pinyin,"
    "chenyu_descr,status from chengyu_level_item where status=1 and level_num=? order by seq_num";
// Does not filter on status, unlike the level items query; the record carries the status to the
// caller.
const char* const kCaiLevelQuery =
    "select id,resulttext,resulttext_split,imagename,chenyu_pinyin,chenyu_descr,status from chengyucai_level "
    "where id=?";
// The rows are put in random order before the limit cuts them, so one read does not take the same
// row twice. The two limit values are the offset and then the count.
const char* const kCaiWordsQuery = "select word from chengyu_words order by random() limit ?,?";
const char* const kBaseInfoQuery =
    "select id,name,pinyin,abbreviation,derivation,explanation,example from chengyu_base where name=? "
    "limit ?,?";

const char* const kCateColumns =
    "select id,word_template,parent_category,category,categoryname,ishavechild,showname,image_name,ishot "
    "from qoz_subject_categories ";
// A top category may hold NULL or an empty text as its parent. Both need a test, because comparing
// NULL with '' is not true in SQL.
const char* const kTopCatesWhere =
    "where status=1 and (parent_category is null or parent_category='') order by sortby";
const char* const kChildCatesWhere = "where status=1 and parent_category=? order by sortby";
// Has no order clause, so callers cannot count on any sequence of the leaf categories.
const char* const kLeafCatesWhere = "where status=1 and ishavechild=0";
const char* const kCateByIdWhere = "where id=? limit ?,?";
const char* const kQozMaxLevelQuery =
    "select max(level_num) as level_num_max from qoz_subjects where category=?";
const char* const kSubjectQuery =
    "select id,word_template,parent_category,category,category_name,resulttext,resulttext_split,imageurl,"
    "imagepath,imagename,level_num from qoz_subjects where category=? and level_num=? limit ?,?";
const char* const kQozWordsQuery =
    "select word from qoz_subject_words where category=? order by random() limit ?,?";

const char* const kDeleteAppConfig = "delete from app_config";
// Leaves out id, which the database assigns. The values bound in addAppConfigInfo must follow this
// column order.
const char* const kInsertAppConfig =
    "insert into app_config(name,cname,startnum,addnum,removenum,config_params,app,type,version_number,"
    "remarks,sortby,status) values(?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const kAppConfigQuery =
    "select id,name,cname,startnum,addnum,removenum,config_params,app,type,version_number,remarks,sortby,"
    "status from app_config where status=1 and type=? order by sortby";

const char* const kDeleteGradeConfig = "delete from grade_config";
const char* const kInsertGradeConfig =
    "insert into grade_config(id,grade,grade_name,grade_descr,beginnum,endnum,sortby,status,gold_coin,"
    "watch_video,config_params) values(?,?,?,?,?,?,?,?,?,?,?)";
const char* const kGradeQuery =
    "select id,grade,grade_name,grade_descr,beginnum,endnum,sortby,status,gold_coin,watch_video,"
    "config_params from grade_config where status=1 and beginnum<=? and endnum>=? order by beginnum "
    "limit 0,1";
const char* const kDeleteCashConfig = "delete from cash_config";
const char* const kInsertCashConfig =
    "insert into cash_config(rowid,price,price_name,price_descr,goldcoin,is_new,sortby,status) "
    "values(?,?,?,?,?,?,?,?)";
const char* const kCashQuery =
    "select id,price,price_name,price_descr,goldcoin,is_new,sortby,status from cash_config  where status=1 "
    "order by sortby ";
const char* const kDeleteFriendConfig = "delete from friend_config";
// Here scancode_desc comes after status, while the struct declares it before. The bound values
// follow this list, and since DBValue accepts numbers and texts alike, a swapped pair would still
// compile.
const char* const kInsertFriendConfig =
    "insert into friend_config(id,active_goldcoin,contribution_percent,share_desc,income_desc,active_desc,"
    "config_params,status,scancode_desc) values(?,?,?,?,?,?,?,?,?)";
const char* const kFriendQuery =
    "select id,active_goldcoin,contribution_percent,share_desc,income_desc,active_desc,config_params,status,"
    "scancode_desc from friend_config  where status=1  limit 0,1";
const char* const kDeleteHonorConfig = "delete from honor_config";
const char* const kInsertHonorConfig =
    "insert into honor_config(id,honor_no,honor_name,honor_descr,honor_image,level_type,level_num,sortby,"
    "status,gold_coin,config_params) values(?,?,?,?,?,?,?,?,?,?,?)";
const char* const kDeleteTasksConfig = "delete from tasks_config";
const char* const kInsertTasksConfig =
    "insert into tasks_config(id,tasks_no,tasks_name,tasks_descr,level_type,level_num,sortby,status,"
    "gold_coin,config_params) values(?,?,?,?,?,?,?,?,?,?)";

DBRows search(const DBStatement& statement) {
    return PubDBUtil::getInstance()->searchData(statement);
}
void batch(const DBStatement& statement) {
    PubDBUtil::getInstance()->batchData(statement);
}

// max() over no matching rows still yields one row, holding NULL. A NULL column is absent from a
// DBRow, so readField leaves the 0 in place and an empty table or unknown category reports level
// 0.
int maxLevel(const DBRows& rows) {
    int level = 0;
    if (!rows.empty()) readField(rows.front(), "level_num_max", level);
    return level;
}

// Appends behind what the pool already holds; a row whose word is NULL adds nothing, so a pool can
// end up short.
void appendWords(const DBRows& rows, std::vector<std::string>& pool) {
    for (auto& row : rows) {
        auto word = row.find("word");
        if (word != row.end()) pool.push_back(word->second);
    }
}

// Without this the given words would always stand at the front, ahead of the fillers.
void shuffle(std::vector<std::string>& pool) {
    std::shuffle(pool.begin(), pool.end(), engine::Random::generator());
}

}  // namespace

PubDBDataAccess* PubDBDataAccess::getInstance() {
    // Created at the first call and never deleted. The language makes this initialization
    // thread-safe, which says nothing about the queries made through the object.
    static PubDBDataAccess* instance = new PubDBDataAccess();
    return instance;
}

// Idiom content.

int PubDBDataAccess::getJieLongMaxLevelNum() {
    return maxLevel(search(kJieLongMaxLevelQuery));
}

int PubDBDataAccess::getCaiMaxLevelNum() {
    return maxLevel(search(kCaiMaxLevelQuery));
}

ChengyuLevelItemList PubDBDataAccess::getChengyuLevelItemList(int level) {
    ChengyuLevelItemList items;
    // The braces around level build a vector with one bound value, not a vector of that length,
    // because list initialization prefers the initializer-list constructor. The returned rows stay
    // alive for the whole loop.
    for (auto& row : search({kLevelItemsQuery, {level}}))
        items.list.push_back(mapToChengyuLevelItemInfo(row));
    // Only logs; the fault count is dropped and the list is returned as read. A level without rows
    // gives an empty list and no log entry.
    logUnplayableChengyuLevel(level, items);
    return items;
}

ChengyucaiLevelInfo PubDBDataAccess::getChengyucaiLevelInfo(int id) {
    DBRows rows = search({kCaiLevelQuery, {id}});
    // A missing level becomes a record with id 0, which the check below passes over in silence.
    ChengyucaiLevelInfo info = rows.empty() ? ChengyucaiLevelInfo{} : mapToChengyucaiLevelInfo(rows.front());
    logUnplayableCaiLevel(info);
    return info;
}

std::vector<std::string> PubDBDataAccess::getCaiWordList(std::vector<std::string> words) {
    std::vector<std::string> pool = std::move(words);
    // With 4 given words, 15 - 4 = 11 fillers are fetched. The size is cast to int first, since an
    // unsigned subtraction would wrap to a huge count for more than 15 words.
    int fillers = kPoolSize - static_cast<int>(pool.size());
    // The query does not exclude the given words, so a filler may repeat one of them. If the table
    // has too few rows, the pool stays below 15.
    if (fillers > 0) appendWords(search({kCaiWordsQuery, {0, fillers}}), pool);
    shuffle(pool);
    return pool;
}

ChengyuBaseInfo PubDBDataAccess::getChengyuBaseInfo(const std::string& name) {
    // The name has to match exactly. It is bound, so a quote mark in it is compared as plain text.
    DBRows rows = search({kBaseInfoQuery, {name, 0, 1}});
    return rows.empty() ? ChengyuBaseInfo{} : mapToChengyuBaseInfo(rows.front());
}

// Columns are found by name, so their order in the select is free. A column missing from the
// select leaves its field at 0 or empty without an error. Keys such as "frist_chengyu" and
// "soruceword" must keep this spelling, since the select uses the same.
ChengyuLevelItemInfo PubDBDataAccess::mapToChengyuLevelItemInfo(const DBRow& row) {
    ChengyuLevelItemInfo info;
    readField(row, "id", info.id);
    readField(row, "level_num", info.level_num);
    readField(row, "frist_chengyu", info.frist_chengyu);
    readField(row, "seq_num", info.seq_num);
    readField(row, "name", info.name);
    readField(row, "name_split", info.name_split);
    readField(row, "isvertical", info.isvertical);
    readField(row, "fromrow", info.fromrow);
    readField(row, "fromcol", info.fromcol);
    readField(row, "connect_index", info.connect_index);
    readField(row, "connect_word", info.connect_word);
    readField(row, "sourcword_index", info.sourcword_index);
    readField(row, "soruceword", info.soruceword);
    readField(row, "toword_index", info.toword_index);
    readField(row, "invisible_index", info.invisible_index);
    readField(row, "invisible_word", info.invisible_word);
    readField(row, "chenyu_pinyin", info.chenyu_pinyin);
    readField(row, "chenyu_descr", info.chenyu_descr);
    readField(row, "status", info.status);
    return info;
}

ChengyucaiLevelInfo PubDBDataAccess::mapToChengyucaiLevelInfo(const DBRow& row) {
    ChengyucaiLevelInfo info;
    readField(row, "id", info.id);
    readField(row, "imagename", info.imagename);
    readField(row, "resulttext", info.resulttext);
    readField(row, "resulttext_split", info.resulttext_split);
    readField(row, "chenyu_pinyin", info.chenyu_pinyin);
    readField(row, "chenyu_descr", info.chenyu_descr);
    readField(row, "status", info.status);
    return info;
}

// Absent derivations, examples and other NULL texts arrive as empty strings, so a caller cannot
// tell NULL from an empty column.
ChengyuBaseInfo PubDBDataAccess::mapToChengyuBaseInfo(const DBRow& row) {
    ChengyuBaseInfo info;
    readField(row, "id", info.id);
    readField(row, "name", info.name);
    readField(row, "pinyin", info.pinyin);
    readField(row, "abbreviation", info.abbreviation);
    readField(row, "derivation", info.derivation);
    readField(row, "explanation", info.explanation);
    readField(row, "example", info.example);
    return info;
}

// Brain quiz.

std::vector<SubjectCateInfo> PubDBDataAccess::getSubjectCateList(const std::string& parent) {
    std::string sql = kCateColumns;
    // An empty parent asks for the top level. It needs its own clause, because binding "" to the
    // child query would miss the categories whose parent is NULL. Only constants are joined into
    // the SQL text; the parent itself is bound.
    DBStatement statement =
        parent.empty() ? DBStatement(sql + kTopCatesWhere) : DBStatement(sql + kChildCatesWhere, {parent});
    std::vector<SubjectCateInfo> categories;
    for (auto& row : search(statement)) categories.push_back(mapToSubjectCateInfo(row));
    return categories;
}

std::vector<SubjectCateInfo> PubDBDataAccess::getSubjectAllSubCateList() {
    std::vector<SubjectCateInfo> categories;
    // Takes the categories without children from every parent at once, top-level ones included.
    for (auto& row : search(std::string(kCateColumns) + kLeafCatesWhere)) {
        categories.push_back(mapToSubjectCateInfo(row));
    }
    return categories;
}

SubjectCateInfo PubDBDataAccess::getSubjectCateInfo(int id) {
    // The values follow the question marks: the id, then offset 0 and count 1. Status is not
    // checked, so a category hidden from the lists can still be found by its id.
    DBRows rows = search({std::string(kCateColumns) + kCateByIdWhere, {id, 0, 1}});
    return rows.empty() ? SubjectCateInfo{} : mapToSubjectCateInfo(rows.front());
}

int PubDBDataAccess::getQozCaiMaxLevelNum(const std::string& category) {
    // Gives 0 for a category without questions.
    return maxLevel(search({kQozMaxLevelQuery, {category}}));
}

SubjectInfo PubDBDataAccess::getSubjectInfo(const std::string& category, int level) {
    // Should several rows share a category and level, one of them is returned, and the query does
    // not settle which.
    DBRows rows = search({kSubjectQuery, {category, level, 0, 1}});
    return rows.empty() ? SubjectInfo{} : mapToSubjectInfo(rows.front());
}

std::vector<std::string> PubDBDataAccess::getQozCaiWordList(std::vector<std::string> words,
                                                            const std::string& category) {
    std::vector<std::string> pool = std::move(words);
    // Counted before any fetch, because pool grows with each one. Taking pool.size() after the
    // surnames were added would count those twice in the sum below.
    const int given = static_cast<int>(pool.size());
    auto fetch = [&pool](const std::string& group, int count) {
        appendWords(search({kQozWordsQuery, {group, 0, count}}), pool);
    };
    // Names draw on two word groups instead of one of their own: surnames from "xing" and
    // given-name characters from "ming".
    if (category == kNameTemplate) {
        fetch(kSurnameGroup, kSurnameFillers);
        // With 3 given words the pool gets 4 surnames and 15 - 4 - 3 = 8 given-name characters, 15
        // in all. From 11 given words on, the surnames are the only fillers.
        int givenNameFillers = kPoolSize - kSurnameFillers - given;
        if (givenNameFillers > 0) fetch(kGivenNameGroup, givenNameFillers);
    } else if (kPoolSize - given > 0) {
        // Other categories fill up from their own words: 3 given words leave 12 to fetch. With 15
        // or more, this branch is skipped and the pool is just shuffled.
        fetch(category, kPoolSize - given);
    }
    shuffle(pool);
    return pool;
}

// The column is "categoryname" here but "category_name" in the questions table; mixing them up
// would leave the field empty without an error.
SubjectCateInfo PubDBDataAccess::mapToSubjectCateInfo(const DBRow& row) {
    SubjectCateInfo info;
    readField(row, "id", info.id);
    readField(row, "word_template", info.word_template);
    readField(row, "parent_category", info.parent_category);
    readField(row, "category", info.category);
    readField(row, "categoryname", info.categoryname);
    readField(row, "ishavechild", info.ishavechild);
    readField(row, "showname", info.showname);
    readField(row, "image_name", info.image_name);
    readField(row, "ishot", info.ishot);
    return info;
}

SubjectInfo PubDBDataAccess::mapToSubjectInfo(const DBRow& row) {
    SubjectInfo info;
    readField(row, "id", info.id);
    readField(row, "word_template", info.word_template);
    readField(row, "parent_category", info.parent_category);
    readField(row, "category", info.category);
    readField(row, "category_name", info.category_name);
    readField(row, "resulttext", info.resulttext);
    readField(row, "resulttext_split", info.resulttext_split);
    // Every question is fetched from the one picture store, whatever address the row holds.
    // The picture store's address as composed now, not a copy taken at launch.
    if (row.count("imageurl")) info.imageurl = PICTURE_BASE_URL;
    // Path and name are taken as stored; imageurl is the one field that does not keep its row's
    // value.
    readField(row, "imagepath", info.imagepath);
    readField(row, "imagename", info.imagename);
    readField(row, "level_num", info.level_num);
    return info;
}

// Remote configuration.

void PubDBDataAccess::deleteAppConfigData() {
    // Removes every row whatever its type, so the following add has to bring the app-wide switches
    // and the level rules together.
    batch(kDeleteAppConfig);
}

void PubDBDataAccess::addAppConfigList(AppConfigList list) {
    // An empty list writes nothing; after a delete, the table then stays empty.
    for (auto& info : list.list) addAppConfigInfo(info);
}

void PubDBDataAccess::addAppConfigInfo(AppConfigInfo info) {
    // Any info.id is ignored. Rows with a status other than 1 are stored too, but getAppConfigList
    // does not return them.
    batch({kInsertAppConfig,
           {info.name, info.cname, info.startnum, info.addnum, info.removenum, info.config_params, info.app,
            info.type, info.version_number, info.remarks, info.sortby, info.status}});
}

AppConfigList PubDBDataAccess::getAppConfigList(int type) {
    AppConfigList configs;
    // Sorted by sortby, so the order in which the records were added does not matter.
    for (auto& row : search({kAppConfigQuery, {type}})) configs.list.push_back(mapToAppConfigInfo(row));
    return configs;
}

AppConfigInfo PubDBDataAccess::mapToAppConfigInfo(const DBRow& row) {
    AppConfigInfo info;
    readField(row, "id", info.id);
    readField(row, "name", info.name);
    readField(row, "cname", info.cname);
    readField(row, "startnum", info.startnum);
    readField(row, "addnum", info.addnum);
    readField(row, "removenum", info.removenum);
    readField(row, "config_params", info.config_params);
    readField(row, "app", info.app);
    readField(row, "type", info.type);
    readField(row, "version_number", info.version_number);
    readField(row, "remarks", info.remarks);
    readField(row, "sortby", info.sortby);
    readField(row, "status", info.status);
    return info;
}

// Cached configuration tables.

void PubDBDataAccess::beginBatchBaseData() {
    // Merely forwards: nothing in this class checks that a batch is open when a delete or add
    // runs.
    PubDBUtil::getInstance()->beginBatch();
}

bool PubDBDataAccess::endBatchBaseData() {
    return PubDBUtil::getInstance()->endBatch();
}

void PubDBDataAccess::deleteGradeConfigData() {
    batch(kDeleteGradeConfig);
}

void PubDBDataAccess::addGradeConfigList(GradeList list) {
    for (auto& info : list.list) addGradeConfigInfo(info);
}

void PubDBDataAccess::addGradeConfigInfo(GradeInfo info) {
    // Unlike app_config, this table stores the id handed in. Old rows should be deleted first, or
    // the new ones are added beside them or collide with their ids.
    batch({kInsertGradeConfig,
           {info.id, info.grade, info.grade_name, info.grade_descr, info.beginnum, info.endnum, info.sortby,
            info.status, info.gold_coin, info.watch_video, info.config_params}});
}

void PubDBDataAccess::deleteCashConfigData() {
    batch(kDeleteCashConfig);
}

void PubDBDataAccess::addCashConfigList(CashList list) {
    for (auto& info : list.list) addCashConfigInfo(info);
}

void PubDBDataAccess::addCashConfigInfo(CashInfo info) {
    // The price is stored in fen as it comes, so 100 stands for one yuan.
    batch({kInsertCashConfig,
           {info.id, info.price, info.price_name, info.price_descr, info.goldcoin, info.is_new, info.sortby,
            info.status}});
}

void PubDBDataAccess::deleteFriendConfigData() {
    batch(kDeleteFriendConfig);
}

void PubDBDataAccess::addFriendConfigInfo(FriendConfigInfo info) {
    // A single record, so there is no list method. The read takes one active row, hence the delete
    // before a new one is stored.
    batch({kInsertFriendConfig,
           {info.id, info.active_goldcoin, info.contribution_percent, info.share_desc, info.income_desc,
            info.active_desc, info.config_params, info.status, info.scancode_desc}});
}

void PubDBDataAccess::deleteHonorConfigData() {
    batch(kDeleteHonorConfig);
}

void PubDBDataAccess::addHonorConfigList(HonorConfigList list) {
    for (auto& info : list.list) addHonorConfigInfo(info);
}

void PubDBDataAccess::addHonorConfigInfo(HonorConfigInfo info) {
    // The values follow the column list of kInsertHonorConfig: gold_coin comes after status and
    // config_params is last.
    batch({kInsertHonorConfig,
           {info.id, info.honor_no, info.honor_name, info.honor_descr, info.honor_image, info.level_type,
            info.level_num, info.sortby, info.status, info.gold_coin, info.config_params}});
}

void PubDBDataAccess::deleteTasksConfigData() {
    batch(kDeleteTasksConfig);
}

void PubDBDataAccess::addTasksConfigList(TasksConfigList list) {
    for (auto& info : list.list) addTasksConfigInfo(info);
}

void PubDBDataAccess::addTasksConfigInfo(TasksConfigInfo info) {
    // Has one value fewer than the honour insert, as a task has no image; the rest keeps the same
    // order.
    batch({kInsertTasksConfig,
           {info.id, info.tasks_no, info.tasks_name, info.tasks_descr, info.level_type, info.level_num,
            info.sortby, info.status, info.gold_coin, info.config_params}});
}

GradeInfo PubDBDataAccess::getGradeInfo(int n) {
    // n is bound twice, once for each end of the range. With grades covering 1 to 10 and 11 to 20,
    // level 10 finds the first and level 11 the second. If ranges overlap, the lowest beginnum
    // wins; a level in no range gives id 0.
    DBRows rows = search({kGradeQuery, {n, n}});
    return rows.empty() ? GradeInfo{} : mapToGradeInfo(rows.front());
}

CashList PubDBDataAccess::getCashList() {
    CashList tiers;
    // Returns the active tiers, new-player ones included; is_new is passed on for the caller to
    // judge.
    for (auto& row : search(kCashQuery)) tiers.list.push_back(mapToCashInfo(row));
    return tiers;
}

FriendConfigInfo PubDBDataAccess::getFriendConfigInfo() {
    // The query has no order clause, so with several active rows the choice is left to the
    // database.
    DBRows rows = search(kFriendQuery);
    return rows.empty() ? FriendConfigInfo{} : mapToFriendConfigInfo(rows.front());
}

// Reads the columns of kGradeQuery; a field added to GradeInfo has to be added to that select, to
// the insert with its value and here, or it stays at its default.
GradeInfo PubDBDataAccess::mapToGradeInfo(const DBRow& row) {
    GradeInfo info;
    readField(row, "id", info.id);
    readField(row, "grade", info.grade);
    readField(row, "grade_name", info.grade_name);
    readField(row, "grade_descr", info.grade_descr);
    readField(row, "beginnum", info.beginnum);
    readField(row, "endnum", info.endnum);
    readField(row, "sortby", info.sortby);
    readField(row, "status", info.status);
    readField(row, "gold_coin", info.gold_coin);
    readField(row, "watch_video", info.watch_video);
    readField(row, "config_params", info.config_params);
    return info;
}

CashInfo PubDBDataAccess::mapToCashInfo(const DBRow& row) {
    CashInfo info;
    readField(row, "id", info.id);
    readField(row, "price", info.price);
    readField(row, "price_name", info.price_name);
    readField(row, "price_descr", info.price_descr);
    readField(row, "goldcoin", info.goldcoin);
    readField(row, "is_new", info.is_new);
    readField(row, "sortby", info.sortby);
    readField(row, "status", info.status);
    return info;
}

FriendConfigInfo PubDBDataAccess::mapToFriendConfigInfo(const DBRow& row) {
    FriendConfigInfo info;
    readField(row, "id", info.id);
    readField(row, "active_goldcoin", info.active_goldcoin);
    readField(row, "contribution_percent", info.contribution_percent);
    readField(row, "share_desc", info.share_desc);
    readField(row, "income_desc", info.income_desc);
    readField(row, "active_desc", info.active_desc);
    readField(row, "config_params", info.config_params);
    // Read by name, so its different place in the select and the struct has no effect here, unlike
    // in the insert.
    readField(row, "scancode_desc", info.scancode_desc);
    readField(row, "status", info.status);
    return info;
}
