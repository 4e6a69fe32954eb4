#pragma once

#include <string>
#include <vector>

// Records of the shipped content, one row each. Fields carry their column's
// name; a record that no row filled has id 0.

// One idiom placed on an idiom-chain level.
struct ChengyuLevelItemInfo {
    int id = 0;
    int level_num = 0;
    std::string frist_chengyu;
    int seq_num = 0;
    std::string name;
    std::string name_split;
    int isvertical = 0;
    int fromrow = 0;
    int fromcol = 0;
    int connect_index = 0;
    std::string connect_word;
    int sourcword_index = 0;
    std::string soruceword;
    int toword_index = 0;
    int invisible_index = 0;
    std::string invisible_word;
    std::string chenyu_pinyin;
    std::string chenyu_descr;
    int status = 0;
};

// The idioms of one level in seq_num order.
struct ChengyuLevelItemList {
    std::vector<ChengyuLevelItemInfo> list;
};

// One picture-idiom level; id is the level number.
struct ChengyucaiLevelInfo {
    int id = 0;
    std::string imagename;
    std::string resulttext;
    std::string resulttext_split;
    std::string chenyu_pinyin;
    std::string chenyu_descr;
    int status = 0;
};

// One entry of the idiom dictionary.
struct ChengyuBaseInfo {
    int id = 0;
    std::string name;
    std::string pinyin;
    std::string abbreviation;
    std::string derivation;
    std::string explanation;
    std::string example;
};

// One brain-quiz category.
struct SubjectCateInfo {
    int id = 0;
    std::string word_template;
    std::string parent_category;
    std::string category;
    std::string categoryname;
    int ishavechild = 0;
    std::string showname;
    std::string image_name;
    int ishot = 0;
};

// One brain-quiz question. imageurl is the picture store's address whenever
// the row has one at all.
struct SubjectInfo {
    int id = 0;
    std::string word_template;
    std::string parent_category;
    std::string category;
    std::string category_name;
    std::string resulttext;
    std::string resulttext_split;
    std::string imageurl;
    std::string imagepath;
    std::string imagename;
    int level_num = 0;
};
