#include "sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "batch_queue.h"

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
    // The file holds every player's data: only its owner may read it. SQLite gives its log
    // and index files the permissions of the database file.
    if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0)
      ::close(fd);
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
    // A larger page cache keeps the writer's pages in memory. No memory-mapped reads: a
    // reading connection drops its mapping whenever another one has written, and with a
    // write every moment the remapping (and the processor-wide TLB flushes it causes) cost
    // more than it saves.
    Run("PRAGMA cache_size=-65536");
    // The undo records of one player's write inside a group's transaction stay in memory.
    Run("PRAGMA temp_store=MEMORY");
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

  sqlite3* handle() { return db_; }
  bool InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

  SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) {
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
          row.cells.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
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
    const int rc =
        sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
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
    connection_->Exec("COMMIT");
    done_ = true;
  }

 private:
  SqliteDatabase& owner_;
  std::unique_ptr<Connection> connection_;
  std::unique_lock<std::mutex> writeLock_;
  bool write_;
  bool done_ = false;
};

// One caller's part of a group commit; `error` is what its own job threw.
struct WriteJob {
  const std::function<void(SqlTransaction&)>* body = nullptr;
  std::exception_ptr error;
};

// What a job of a group sees: the group's transaction. Commit() keeps the job's changes for
// the group's commit; a job that never calls it is undone.
class GroupTransaction : public SqlTransaction {
 public:
  explicit GroupTransaction(Connection& c) : connection_(c) {}
  SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
    return connection_.Exec(sql, params);
  }
  void Commit() override { committed_ = true; }
  bool committed() const { return committed_; }

 private:
  Connection& connection_;
  bool committed_ = false;
};

// The log is copied back into the database file by a thread of its own once it holds this
// many pages, so no player's write waits on that copy and its disk flush.
constexpr int kCheckpointPages = 500;
// Under writes that never pause, the copy can never catch up with the end of the log, and the
// log could only be started over once writes pause; at this size the writer thread finishes
// the copy itself between two groups (a short pause) so the log starts over.
constexpr int kLogPagesBound = 4 * kCheckpointPages;
// Writes per group at most (a group holds what queued while the one before it committed).
constexpr std::size_t kMaxGroup = 256;

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::filesystem::path& file) : path_(file.string()) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::string lockPath = path_ + ".lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      if (lockFd_ >= 0) ::close(lockFd_);
      throw DbError(DbError::Kind::Other, "another server already uses " + path_ +
                                              " (one server per SQLite file; "
                                              "run several servers on PostgreSQL)");
    }
    writer_ = std::make_unique<Connection>(path_);
    // Replaces SQLite's own checkpoint at commit, which would make the committing player (and
    // every write queued behind it) wait for the copy.
    sqlite3_wal_hook(writer_->handle(), &SqliteDatabase::OnLogWritten, this);
    checkpointer_ = std::make_unique<Connection>(path_);
    groups_ = std::make_unique<BatchQueue<WriteJob>>(
        kMaxGroup, [this](const std::vector<WriteJob*>& jobs) { RunGroup(jobs); });
    checkpointThread_ = std::thread([this] { CheckpointLoop(); });
  }
  ~SqliteDatabase() override {
    groups_.reset();  // answers every queued write first
    {
      std::lock_guard<std::mutex> lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointThread_.join();
    readers_.clear();
    checkpointer_.reset();
    writer_.reset();
    ::close(lockFd_);
  }

  // Group commit: the callers' jobs queue up while the writer thread commits the group before
  // them, then run together in one transaction, each inside a savepoint of its own. One commit
  // (one append to the log) then serves many players, and nobody is answered before it.
  void Write(const std::function<void(SqlTransaction&)>& job) override {
    WriteJob mine;
    mine.body = &job;
    groups_->Submit(mine);
    if (mine.error) std::rethrow_exception(mine.error);
  }

  std::unique_ptr<SqlTransaction> Begin(bool write) override {
    if (write) {
      std::unique_lock<std::mutex> lock(writeMutex_);
      auto connection = std::move(writer_);
      try {
        connection->Exec("BEGIN IMMEDIATE");
      } catch (const DbError&) {
        writer_ = std::move(connection);
        throw;
      }
      return std::make_unique<SqliteTransaction>(*this, std::move(connection), std::move(lock),
                                                 true);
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
    connection->Exec("BEGIN");
    return std::make_unique<SqliteTransaction>(*this, std::move(connection),
                                               std::unique_lock<std::mutex>(), false);
  }

  std::string_view LockForUpdate() const override { return ""; }
  std::string ByteLength(std::string_view column) const override {
    return "LENGTH(CAST(" + std::string(column) + " AS BLOB))";
  }
  std::string Describe() const override { return "sqlite:" + path_; }

 private:
  // One transaction for the group's jobs; throws (and keeps nothing) when it cannot commit.
  void RunGroup(const std::vector<WriteJob*>& jobs) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    Connection& c = *writer_;
    if (logPages_.load(std::memory_order_relaxed) >= kLogPagesBound) FinishCheckpoint(c);
    try {
      c.Exec("BEGIN IMMEDIATE");
      for (WriteJob* job : jobs) {
        c.Exec("SAVEPOINT job");
        GroupTransaction t(c);
        try {
          (*job->body)(t);
        } catch (...) {
          job->error = std::current_exception();
        }
        // Some failures (a full disk, say) end the whole transaction: then no job of the
        // group is kept, and the others are told to try again.
        if (!c.InTransaction())
          throw DbError(DbError::Kind::Retry, "a write of the same group failed; nothing was kept");
        if (job->error || !t.committed()) c.Exec("ROLLBACK TO job");
        c.Exec("RELEASE job");
      }
      c.Exec("COMMIT");
    } catch (...) {
      if (c.InTransaction()) {
        try {
          c.Exec("ROLLBACK");
        } catch (const DbError&) {
          // The transaction may have ended with the failure.
        }
      }
      throw;
    }
  }

  // Called by SQLite on the writer's connection after each commit, with the log's length.
  static int OnLogWritten(void* self, sqlite3*, const char*, int pages) {
    auto* db = static_cast<SqliteDatabase*>(self);
    db->logPages_.store(pages, std::memory_order_relaxed);
    if (pages >= kCheckpointPages) db->checkpointWanted_.notify_one();
    return SQLITE_OK;
  }

  void CheckpointLoop() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    for (;;) {
      checkpointWanted_.wait_for(lock, std::chrono::seconds(1), [&] {
        return stopping_ || logPages_.load(std::memory_order_relaxed) >= kCheckpointPages;
      });
      if (stopping_) return;
      if (logPages_.load(std::memory_order_relaxed) < kCheckpointPages) continue;
      lock.unlock();
      // Passive: copies what no reader still needs, beside the writer, never blocking it.
      sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                nullptr, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lock.lock();
    }
  }

  // On the writer thread between two groups: nothing is appended meanwhile, so the copy
  // reaches the end of the log and the next commit starts the log over.
  void FinishCheckpoint(Connection& c) {
    // Waits for the readers of the log's end to finish (moments), but never long: when it
    // cannot finish now, the next group tries again.
    sqlite3_busy_timeout(c.handle(), 200);
    int logged = 0, copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(c.handle(), nullptr, SQLITE_CHECKPOINT_RESTART, &logged, &copied);
    sqlite3_busy_timeout(c.handle(), 5000);
    if (rc == SQLITE_OK && copied == logged) logPages_.store(0, std::memory_order_relaxed);
  }

 public:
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

  std::atomic<int> logPages_{0};
  std::unique_ptr<Connection> checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  bool stopping_ = false;
  std::thread checkpointThread_;
  std::unique_ptr<BatchQueue<WriteJob>> groups_;
};

SqliteTransaction::SqliteTransaction(SqliteDatabase& owner, std::unique_ptr<Connection> connection,
                                     std::unique_lock<std::mutex> writeLock, bool write)
    : owner_(owner),
      connection_(std::move(connection)),
      writeLock_(std::move(writeLock)),
      write_(write) {}

SqliteTransaction::~SqliteTransaction() {
  if (!done_) {
    try {
      connection_->Exec("ROLLBACK");
    } catch (const DbError&) {
      // A failed statement may already have ended the transaction.
    }
  }
  owner_.GiveBack(std::move(connection_), write_);
}

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file) {
  // SQLite counts every allocation under one process-wide lock unless told not to, and the
  // server's many reading connections then queue on that lock. Must precede any other use of
  // the library; when it is too late (it is already in use), the counting simply stays.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  return std::make_unique<SqliteDatabase>(file);
}

}  // namespace kxs
