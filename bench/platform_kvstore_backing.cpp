// Compares the two candidate backings of the key-value store at the same
// store size the game reaches (some sixty keys): SQLite in WAL mode and one
// file replaced by rename. Each variant pays for what it takes to make one
// write survive a crash of the process ("process"), or a power cut too ("sync").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zqfz-kvbench-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so pattern holds the
    // real folder name afterwards. Without a folder there is nothing to measure, hence the abort.
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

std::map<std::string, std::string> sampleStore() {
    std::map<std::string, std::string> kv;
    for (int i = 0; i < 60; ++i) kv["someKeyName_" + std::to_string(i)] = std::to_string(i * 7919);
    return kv;
}

void sqliteWriteFlush(benchmark::State& state, const char* synchronous) {
    std::string dir = freshFolder();
    sqlite3* db = nullptr;
    sqlite3_open((dir + "kv.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, 1, ?)", -1, &put, nullptr);
    // These inserts run outside the timed loop, and each one commits by itself because no
    // transaction is open.
    for (auto& [k, v] : sampleStore()) {
        sqlite3_bind_text(put, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, v.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    int i = 0;
    for (auto _ : state) {
        // Every iteration replaces the same row, so the table stays at 61 rows however long the
        // benchmark runs. SQLITE_STATIC is enough here because a literal outlives the statement.
        sqlite3_bind_text(put, 1, "userGoldCoin", -1, SQLITE_STATIC);
        sqlite3_bind_int(put, 2, ++i);
        if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("step failed");
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(put);
    }
    // The statement must go before the connection: sqlite3_close refuses to close while one is
    // still unfinalized.
    sqlite3_finalize(put);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}

void renameWriteFlush(benchmark::State& state, bool sync) {
    std::string dir = freshFolder();
    std::string path = dir + "kv.txt", tmp = path + ".tmp";
    auto kv = sampleStore();
    int i = 0;
    for (auto _ : state) {
        // One changed value costs a rewrite of all 61 entries, so the text is built inside the
        // timed loop as part of the price of a write.
        kv["userGoldCoin"] = std::to_string(++i);
        std::string text;
        for (auto& [k, v] : kv) text += k + '\t' + v + '\n';
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            state.SkipWithError("write");
        // The data must reach the disk before the rename does, or a power cut could leave the
        // final name on an incomplete file.
        if (sync) ::fsync(fd);
        ::close(fd);
        ::rename(tmp.c_str(), path.c_str());
        // The rename is a change to the folder, so the folder needs its own fsync before the new
        // name is sure to last.
        if (sync) {
            int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    std::filesystem::remove_all(dir);
}

void BM_SqliteWal_Process(benchmark::State& s) {
    sqliteWriteFlush(s, "NORMAL");
}
void BM_SqliteWal_Sync(benchmark::State& s) {
    sqliteWriteFlush(s, "FULL");
}
void BM_RenameFile_Process(benchmark::State& s) {
    renameWriteFlush(s, false);
}
void BM_RenameFile_Sync(benchmark::State& s) {
    renameWriteFlush(s, true);
}

}  // namespace

BENCHMARK(BM_SqliteWal_Process);
BENCHMARK(BM_SqliteWal_Sync);
BENCHMARK(BM_RenameFile_Process);
BENCHMARK(BM_RenameFile_Sync);
