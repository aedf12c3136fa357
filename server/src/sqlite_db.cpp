#include "sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace kxs {
namespace {

// SQLite numbers its parameters ?1, ?2, ...; the shared SQL writes them $1, $2, ...
std::string ToSqliteParams(std::string_view sql) {
  std::string out(sql);
  for (char& c : out)
    if (c == '$') c = '?';
  return out;
}

class Connection {
 public:
  explicit Connection(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError(DbError::Kind::Other, "cannot open " + path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    Run("PRAGMA journal_mode=WAL");
    // NORMAL in WAL mode: a commit is in the log (the operating system's cache) when it
    // returns, so killing the process loses nothing acknowledged; only a power cut may lose
    // the last moments, which a full sync per write would cost every player.
    Run("PRAGMA synchronous=NORMAL");
    // Reads straight from the mapped file and a larger page cache: the leaderboard's index
    // pages stay in memory.
    Run("PRAGMA mmap_size=268435456");
    Run("PRAGMA cache_size=-65536");
  }
  ~Connection() {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Run(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errstr(rc);
      sqlite3_free(message);
      Throw(rc, why);
    }
  }

  SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        rc = sqlite3_bind_int64(stmt, at, *n);
      } else if (const auto* s = std::get_if<std::string>(&params[i])) {
        rc = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else {
        rc = sqlite3_bind_null(stmt, at);
      }
      if (rc != SQLITE_OK) Throw(rc, sqlite3_errmsg(db_));
    }
    SqlResult result;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        Throw(rc, why);
      }
      SqlRow row;
      row.cells.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
          row.cells.emplace_back();
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        }
      }
      result.rows.push_back(std::move(row));
    }
    result.affected = sqlite3_changes64(db_);
    sqlite3_reset(stmt);
    return result;
  }

 private:
  sqlite3_stmt* Prepare(std::string_view sql) {
    const std::string key(sql);
    if (auto it = statements_.find(key); it != statements_.end()) return it->second;
    const std::string text = ToSqliteParams(sql);
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) Throw(rc, std::string(sqlite3_errmsg(db_)) + " in: " + text);
    statements_.emplace(key, stmt);
    return stmt;
  }

  [[noreturn]] static void Throw(int rc, const std::string& why) {
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
      throw DbError(DbError::Kind::Retry, "database busy: " + why);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
      throw DbError(DbError::Kind::Unique, why);
    throw DbError(DbError::Kind::Other, why);
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class SqliteDatabase;

class SqliteTransaction : public SqlTransaction {
 public:
  SqliteTransaction(SqliteDatabase& owner, std::unique_ptr<Connection> connection,
                    std::unique_lock<std::mutex> writeLock, bool write);
  ~SqliteTransaction() override;

  SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
    return connection_->Exec(sql, params);
  }
  void Commit() override {
    connection_->Run("COMMIT");
    done_ = true;
  }

 private:
  SqliteDatabase& owner_;
  std::unique_ptr<Connection> connection_;
  std::unique_lock<std::mutex> writeLock_;
  bool write_;
  bool done_ = false;
};

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::filesystem::path& file) : path_(file.string()) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (lockFd_ >= 0) ::close(lockFd_);
      throw DbError(DbError::Kind::Other,
                    "another server already uses " + path_ + " (one server per SQLite file; "
                    "run several servers on PostgreSQL)");
    }
    writer_ = std::make_unique<Connection>(path_);
  }
  ~SqliteDatabase() override {
    readers_.clear();
    writer_.reset();
    ::close(lockFd_);
  }

  std::unique_ptr<SqlTransaction> Begin(bool write) override {
    if (write) {
      std::unique_lock<std::mutex> lock(writeMutex_);
      auto connection = std::move(writer_);
      try {
        connection->Run("BEGIN IMMEDIATE");
      } catch (const DbError&) {
        writer_ = std::move(connection);
        throw;
      }
      return std::make_unique<SqliteTransaction>(*this, std::move(connection), std::move(lock), true);
    }
    std::unique_ptr<Connection> connection;
    {
      std::lock_guard<std::mutex> lock(poolMutex_);
      if (!readers_.empty()) {
        connection = std::move(readers_.back());
        readers_.pop_back();
      }
    }
    if (!connection) connection = std::make_unique<Connection>(path_);
    connection->Run("BEGIN");
    return std::make_unique<SqliteTransaction>(*this, std::move(connection),
                                               std::unique_lock<std::mutex>(), false);
  }

  std::string_view LockForUpdate() const override { return ""; }
  std::string Describe() const override { return "sqlite:" + path_; }

  void GiveBack(std::unique_ptr<Connection> connection, bool write) {
    if (write) {
      writer_ = std::move(connection);
      return;
    }
    std::lock_guard<std::mutex> lock(poolMutex_);
    readers_.push_back(std::move(connection));
  }

 private:
  std::string path_;
  int lockFd_ = -1;
  std::mutex writeMutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
};

SqliteTransaction::SqliteTransaction(SqliteDatabase& owner, std::unique_ptr<Connection> connection,
                                     std::unique_lock<std::mutex> writeLock, bool write)
    : owner_(owner), connection_(std::move(connection)), writeLock_(std::move(writeLock)), write_(write) {}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    try {
      connection_->Run("ROLLBACK");
    } catch (const DbError&) {
      // A failed statement may already have ended the transaction.
    }
  }
  owner_.GiveBack(std::move(connection_), write_);
}

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file) {
  return std::make_unique<SqliteDatabase>(file);
}

}  // namespace kxs
