#include "postgres_db.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <unordered_map>

namespace kxs {
namespace {

struct PooledConnection {
  std::unique_ptr<pqxx::connection> connection;
  std::uint64_t generation = 0;  // the pool's generation when it was opened
  std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
};

[[noreturn]] void Rethrow(const std::exception& e) {
  if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) {
    const std::string& state = sql->sqlstate();
    if (state == "40001" || state == "40P01") throw DbError(DbError::Kind::Retry, sql->what());
    if (state == "23505") throw DbError(DbError::Kind::Unique, sql->what());
    throw DbError(DbError::Kind::Other, sql->what());
  }
  if (dynamic_cast<const pqxx::in_doubt_error*>(&e)) throw DbError(DbError::Kind::Other, e.what());
  if (dynamic_cast<const pqxx::broken_connection*>(&e))
    throw DbError(DbError::Kind::Lost, std::string("connection lost: ") + e.what());
  throw DbError(DbError::Kind::Other, e.what());
}

// The URL without its password, for the log.
std::string Redacted(const std::string& url) {
  const auto scheme = url.find("://");
  const auto at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
  // The search starts past the scheme's own colon. A URL with kx:pw@db comes out with kx:***@db; a
  // colon found after the @ belongs to the port, so the URL is returned unchanged.
  const auto colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon) + ":***" + url.substr(at);
}

class PostgresDatabase;

class PostgresTransaction : public SqlTransaction {
 public:
  PostgresTransaction(PostgresDatabase& owner, std::unique_ptr<PooledConnection> c, bool write);
  ~PostgresTransaction() override;

  SqlResult Exec(std::string_view sql, const std::vector<SqlValue>& params) override {
    try {
      const std::string& name = Prepared(sql);
      std::vector<std::string> numbers;
      numbers.reserve(params.size());
      std::vector<const char*> values;
      values.reserve(params.size());
      for (const SqlValue& p : params) {
        if (const auto* n = std::get_if<std::int64_t>(&p)) {
          numbers.push_back(std::to_string(*n));
        }
      }
      std::size_t nextNumber = 0;
      for (const SqlValue& p : params) {
        if (std::holds_alternative<std::int64_t>(p))
          values.push_back(numbers[nextNumber++].c_str());
        else if (const auto* s = std::get_if<std::string>(&p))
          values.push_back(s->c_str());
        else
          values.push_back(nullptr);
      }
      const pqxx::result r = work_->exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
      SqlResult out;
      out.affected = static_cast<std::int64_t>(r.affected_rows());
      out.rows.reserve(r.size());
      for (const auto& row : r) {
        SqlRow converted;
        converted.cells.reserve(row.size());
        for (const auto& field : row) {
          if (field.is_null())
            converted.cells.emplace_back();
          else
            converted.cells.emplace_back(std::string(field.c_str(), field.size()));
        }
        out.rows.push_back(std::move(converted));
      }
      return out;
    } catch (const DbError&) {
      throw;
    } catch (const std::exception& e) {
      broken_ = dynamic_cast<const pqxx::broken_connection*>(&e) != nullptr;
      Rethrow(e);
    }
  }

  void Commit() override {
    try {
      work_->commit();
    } catch (const std::exception& e) {
      broken_ = dynamic_cast<const pqxx::broken_connection*>(&e) != nullptr;
      Rethrow(e);
    }
  }

 private:
  const std::string& Prepared(std::string_view sql) {
    const std::string key(sql);
    auto it = c_->prepared.find(key);
    if (it == c_->prepared.end()) {
      // The map's size before the insert gives a name unused on this connection: k0, then k1. The
      // entry is added only once prepare has succeeded, and it stays valid after a rollback
      // because PostgreSQL keeps prepared statements for the session.
      std::string name = "k" + std::to_string(c_->prepared.size());
      c_->connection->prepare(name, key);
      it = c_->prepared.emplace(key, std::move(name)).first;
    }
    return it->second;
  }

  PostgresDatabase& owner_;
  std::unique_ptr<PooledConnection> c_;
  std::unique_ptr<pqxx::transaction_base> work_;
  bool broken_ = false;
};

class PostgresDatabase : public Database {
 public:
  PostgresDatabase(std::string url, int poolSize) : url_(std::move(url)), poolSize_(poolSize) {
    // Open one connection now so a wrong URL or a database that is down stops the start.
    free_.push_back(Open());
  }

  std::unique_ptr<SqlTransaction> Begin(bool write) override {
    std::unique_ptr<PooledConnection> c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const auto usable = [&] { return !free_.empty() || open_ < poolSize_; };
      if (!usable()) {
        ++waits_;
        if (!available_.wait_for(lock, std::chrono::seconds(10), usable))
          throw DbError(DbError::Kind::Other, "no database connection free for 10 s");
      }
      if (!free_.empty()) {
        c = std::move(free_.back());
        free_.pop_back();
      } else {
        ++open_;
      }
      ++inUse_;
    }
    if (!c) {
      try {
        c = Open();
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        --inUse_;
        available_.notify_one();
        throw;
      }
    }
    return std::make_unique<PostgresTransaction>(*this, std::move(c), write);
  }

  std::string_view LockForUpdate() const override { return " FOR UPDATE"; }
  std::string Describe() const override { return Redacted(url_); }
  PoolStats Pool() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return {poolSize_, inUse_, waits_};
  }

  // `broken`: the connection failed under its transaction. The idle ones then date from before
  // the same cut (a restarted database, a dropped network) and would fail the next callers one
  // by one, so they are closed too and every caller after this one gets a fresh connection.
  void GiveBack(std::unique_ptr<PooledConnection> c, bool broken) {
    std::vector<std::unique_ptr<PooledConnection>> stale;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --inUse_;
      if (broken || !c->connection->is_open()) {
        --open_;
        if (c->generation == generation_) {
          ++generation_;
          open_ -= static_cast<int>(free_.size());
          stale.swap(free_);
        }
      } else if (c->generation != generation_) {
        --open_;
        stale.push_back(std::move(c));
      } else {
        free_.push_back(std::move(c));
      }
    }
    available_.notify_all();
    // `stale` closes here, outside the lock.
  }

 private:
  std::unique_ptr<PooledConnection> Open() {
    auto c = std::make_unique<PooledConnection>();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      c->generation = generation_;
    }
    try {
      c->connection = std::make_unique<pqxx::connection>(url_);
    } catch (const std::exception& e) {
      throw DbError(DbError::Kind::Lost, std::string("cannot connect to PostgreSQL: ") + e.what());
    }
    return c;
  }

  std::string url_;
  int poolSize_;
  mutable std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<PooledConnection>> free_;
  int open_ = 1;  // the connection made by the constructor
  int inUse_ = 0;
  std::uint64_t waits_ = 0;
  std::uint64_t generation_ = 0;  // moves on when a connection is found broken
};

PostgresTransaction::PostgresTransaction(PostgresDatabase& owner,
                                         std::unique_ptr<PooledConnection> c, bool write)
    : owner_(owner), c_(std::move(c)) {
  try {
    // A read runs its statements without BEGIN and ROLLBACK around them (two round trips
    // saved): at PostgreSQL's READ COMMITTED every statement of a transaction takes a snapshot
    // of its own anyway, so a reading transaction saw nothing more consistent.
    if (write)
      work_ = std::make_unique<pqxx::work>(*c_->connection);
    else
      work_ = std::make_unique<pqxx::nontransaction>(*c_->connection);
  } catch (const std::exception& e) {
    owner_.GiveBack(std::move(c_), true);
    Rethrow(e);
  }
}

PostgresTransaction::~PostgresTransaction() {
  if (!c_) return;
  try {
    work_.reset();  // rolls back when not committed
  } catch (...) {
    broken_ = true;
  }
  owner_.GiveBack(std::move(c_), broken_);
}

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize) {
  return std::make_unique<PostgresDatabase>(url, poolSize);
}

}  // namespace kxs
