#pragma once

namespace devserver {

class Database;

// Begins a transaction; commits on commit(), rolls back when it goes without.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool commit();

private:
    Database& db_;
    bool open_ = false;
};

}  // namespace devserver
