/*
 * Takes the write lock at once with "begin immediate"; if that fails, commit() returns false and
 * nothing is rolled back.
 */
#include "Transaction.h"

#include "Database.h"

namespace devserver {

Transaction::Transaction(Database& db) : db_(db) {
    open_ = db_.exec("begin immediate");
}

Transaction::~Transaction() {
    if (open_) db_.exec("rollback");
}

bool Transaction::commit() {
    if (!open_) return false;
    open_ = false;
    return db_.exec("commit");
}

}  // namespace devserver
