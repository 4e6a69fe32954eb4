#pragma once

// The content database's file name, among the resources and in the writable folder.
constexpr const char* DB_FILE_NAME = "zqfzlocal.db";

// The version the working copy must reach; the same value as the app constant DB_VERSION.
constexpr const char* DB_REQUIRED_VERSION = "1.0.0";
