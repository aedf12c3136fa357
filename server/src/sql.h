// The one small interface the backend's data code speaks to a database through.
//
// A Database hands out transactions; a transaction runs parameterised statements only (the
// SQL text is always a constant of this program, every outside value is a parameter written
// $1, $2, ...) and commits or, when dropped uncommitted, rolls back. The SQL is kept to what
// both back ends and PostgreSQL-compatible distributed databases run: plain tables and
// indexes, INSERT ... ON CONFLICT, RETURNING, row-value comparisons; no sequences, triggers,
// procedures or advisory locks.
//
// Errors are thrown as DbError. `Retry` marks a transaction the database gave up on because
// of a concurrent one (a deadlock, a serialization failure, a busy file); the whole
// transaction may then be run again. `Unique` marks a unique-key violation. `Lost` marks a
// connection that broke or could not be made (a database restarting, a network cut): the back
// end has dropped its idle connections by then, so a new attempt gets a fresh one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kxs {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlRow {
  std::vector<std::optional<std::string>> cells;  // text form; nothing for NULL

  bool IsNull(std::size_t i) const { return !cells.at(i).has_value(); }
  const std::string& Text(std::size_t i) const;
  std::int64_t Int(std::size_t i) const;
};

struct SqlResult {
  std::vector<SqlRow> rows;
  std::int64_t affected = 0;  // rows changed by an INSERT, UPDATE or DELETE
};

class DbError : public std::runtime_error {
 public:
  enum class Kind { Other, Retry, Unique, Lost };
  DbError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class SqlTransaction {
 public:
  virtual ~SqlTransaction() = default;
  virtual SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
  virtual void Commit() = 0;
};

// What a back end's connection pool is doing, for the metrics page.
struct PoolStats {
  int size = 0;             // connections it may open at most
  int inUse = 0;            // connections lent to a transaction now
  std::uint64_t waits = 0;  // times a caller had to wait for a free connection, since start
};

class Database {
 public:
  virtual ~Database() = default;
  // `write` says the transaction may change data (the embedded back end runs those one at a
  // time; readers run beside them).
  virtual std::unique_ptr<SqlTransaction> Begin(bool write) = 0;
  // Runs `job` in a writing transaction and returns once what it committed is durable; the
  // job's own exceptions come back out of here. A job that returns without calling Commit()
  // changes nothing. A back end may run several callers' jobs in one transaction (group
  // commit): each job then sees the changes of the jobs before it, is undone on its own when
  // it fails or does not commit, and no caller returns before the whole group has committed.
  // A job must not begin another writing transaction.
  virtual void Write(const std::function<void(SqlTransaction&)>& job) {
    auto t = Begin(true);
    job(*t);
  }
  // " FOR UPDATE" where the back end locks rows it reads for a later write, "" where writes
  // are serialised anyway.
  virtual std::string_view LockForUpdate() const = 0;
  virtual std::string Describe() const = 0;  // for the log; never holds a password
  virtual PoolStats Pool() const { return {}; }
  // SQL for the length in bytes of a text column (not its length in characters).
  virtual std::string ByteLength(std::string_view column) const {
    return "OCTET_LENGTH(" + std::string(column) + ")";
  }
};

// Opens the back end named by `url`: "sqlite:PATH" or a "postgresql://" / "postgres://" URL.
// Throws DbError when the database cannot be opened.
std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize);

}  // namespace kxs
