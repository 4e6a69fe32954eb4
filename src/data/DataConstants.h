#pragma once

// The content database's file name, among the resources and in the writable folder.
constexpr const char* DB_FILE_NAME = "zqfzlocal.db";
