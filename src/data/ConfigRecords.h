#pragma once

#include <string>
#include <vector>

// Records of the configuration tables that the base data refreshes. A record
// that no row filled has id 0, every integer 0 and every text empty.

// One row of app_config: the app-wide switches (type 3) or a level rule.
struct AppConfigInfo {
    int id = 0;  // assigned by the database; not stored from a record handed in
    std::string name;
    std::string cname;
    int startnum = 0;
    int addnum = 0;
    int removenum = 0;
    std::string config_params;
    int app = 0;
    int type = 0;
    std::string version_number;
    std::string remarks;
    int sortby = 0;
    int status = 0;
};

struct AppConfigList {
    std::vector<AppConfigInfo> list;
};

// One player grade: the idiom-chain levels beginnum to endnum, both included.
struct GradeInfo {
    int id = 0;
    int grade = 0;
    std::string grade_name;
    std::string grade_descr;
    int beginnum = 0;
    int endnum = 0;
    int sortby = 0;
    int status = 0;
    int gold_coin = 0;
    int watch_video = 0;
    std::string config_params;
};

struct GradeList {
    std::vector<GradeInfo> list;
};

// One cash-out tier; price in fen.
struct CashInfo {
    int id = 0;
    int price = 0;
    std::string price_name;
    std::string price_descr;
    int goldcoin = 0;
    int is_new = 0;
    int sortby = 0;
    int status = 0;
};

struct CashList {
    std::vector<CashInfo> list;
};

// The invitation settings.
struct FriendConfigInfo {
    int id = 0;
    int active_goldcoin = 0;
    int contribution_percent = 0;
    std::string share_desc;
    std::string income_desc;
    std::string active_desc;
    std::string config_params;
    std::string scancode_desc;
    int status = 0;
};

// Honours and tasks are stored as the backend sends them and read by nobody.
struct HonorConfigInfo {
    int id = 0;
    std::string honor_no;
    std::string honor_name;
    std::string honor_descr;
    std::string honor_image;
    int level_type = 0;
    int level_num = 0;
    int sortby = 0;
    int status = 0;
    int gold_coin = 0;
    std::string config_params;
};

struct HonorConfigList {
    std::vector<HonorConfigInfo> list;
};

struct TasksConfigInfo {
    int id = 0;
    std::string tasks_no;
    std::string tasks_name;
    std::string tasks_descr;
    int level_type = 0;
    int level_num = 0;
    int sortby = 0;
    int status = 0;
    int gold_coin = 0;
    std::string config_params;
};

struct TasksConfigList {
    std::vector<TasksConfigInfo> list;
};
