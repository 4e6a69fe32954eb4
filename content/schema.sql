-- Content database of 智趣方舟. Integer columns are declared INTEGER so that
-- orderings and max() compare numbers. The six configuration tables are a cache
-- that the backend's base data replaces, so they carry no CHECK, UNIQUE or
-- NOT NULL constraint that could make one of its rows fail.

CREATE TABLE db_version (
    name TEXT,
    versionnum TEXT
);

CREATE TABLE chengyu_level_item (
    id INTEGER PRIMARY KEY,
    level_num INTEGER,
    frist_chengyu TEXT,
    seq_num INTEGER,
    name TEXT,
    name_split TEXT,
    isvertical INTEGER,
    fromrow INTEGER,
    fromcol INTEGER,
    connect_index INTEGER,
    connect_word TEXT,
    sourcword_index INTEGER,
    soruceword TEXT,
    toword_index INTEGER,
    invisible_index INTEGER,
    invisible_word TEXT,
    chenyu_pinyin TEXT,
    chenyu_descr TEXT,
    status INTEGER
);
CREATE INDEX chengyu_level_item_level ON chengyu_level_item (level_num, seq_num);

CREATE TABLE chengyucai_level (
    id INTEGER PRIMARY KEY,
    imagename TEXT,
    resulttext TEXT,
    resulttext_split TEXT,
    chenyu_pinyin TEXT,
    chenyu_descr TEXT,
    status INTEGER
);

CREATE TABLE chengyu_words (
    word TEXT
);

CREATE TABLE chengyu_base (
    id INTEGER PRIMARY KEY,
    name TEXT,
    pinyin TEXT,
    abbreviation TEXT,
    derivation TEXT,
    explanation TEXT,
    example TEXT
);
CREATE INDEX chengyu_base_name ON chengyu_base (name);

CREATE TABLE qoz_subject_categories (
    id INTEGER PRIMARY KEY,
    word_template TEXT,
    parent_category TEXT,
    category TEXT,
    categoryname TEXT,
    ishavechild INTEGER,
    showname TEXT,
    image_name TEXT,
    ishot INTEGER,
    status INTEGER,
    sortby INTEGER
);

CREATE TABLE qoz_subjects (
    id INTEGER PRIMARY KEY,
    word_template TEXT,
    parent_category TEXT,
    category TEXT,
    category_name TEXT,
    resulttext TEXT,
    resulttext_split TEXT,
    imageurl TEXT,
    imagepath TEXT,
    imagename TEXT,
    level_num INTEGER
);
CREATE INDEX qoz_subjects_level ON qoz_subjects (category, level_num);

CREATE TABLE qoz_subject_words (
    word TEXT,
    category TEXT
);
CREATE INDEX qoz_subject_words_category ON qoz_subject_words (category);

-- app_config ids are assigned by the database on insert.
CREATE TABLE app_config (
    id INTEGER PRIMARY KEY,
    name TEXT,
    cname TEXT,
    startnum INTEGER,
    addnum INTEGER,
    removenum INTEGER,
    config_params TEXT,
    app INTEGER,
    type INTEGER,
    version_number TEXT,
    remarks TEXT,
    sortby INTEGER,
    status INTEGER
);

CREATE TABLE grade_config (
    id INTEGER,
    grade INTEGER,
    grade_name TEXT,
    grade_descr TEXT,
    beginnum INTEGER,
    endnum INTEGER,
    sortby INTEGER,
    status INTEGER,
    gold_coin INTEGER,
    watch_video INTEGER,
    config_params TEXT
);

-- The tier id is the backend's and doubles as the rowid the insert writes.
CREATE TABLE cash_config (
    id INTEGER PRIMARY KEY,
    price INTEGER,
    price_name TEXT,
    price_descr TEXT,
    goldcoin INTEGER,
    is_new INTEGER,
    sortby INTEGER,
    status INTEGER
);

CREATE TABLE friend_config (
    id INTEGER,
    active_goldcoin INTEGER,
    contribution_percent INTEGER,
    share_desc TEXT,
    income_desc TEXT,
    active_desc TEXT,
    config_params TEXT,
    status INTEGER,
    scancode_desc TEXT
);

CREATE TABLE honor_config (
    id INTEGER,
    honor_no TEXT,
    honor_name TEXT,
    honor_descr TEXT,
    honor_image TEXT,
    level_type INTEGER,
    level_num INTEGER,
    sortby INTEGER,
    status INTEGER,
    gold_coin INTEGER,
    config_params TEXT
);

CREATE TABLE tasks_config (
    id INTEGER,
    tasks_no TEXT,
    tasks_name TEXT,
    tasks_descr TEXT,
    level_type INTEGER,
    level_num INTEGER,
    sortby INTEGER,
    status INTEGER,
    gold_coin INTEGER,
    config_params TEXT
);
