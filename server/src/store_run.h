// The one way the store runs a transaction: the body runs in a reading transaction or as a
// write (which a back end may commit together with other players' writes), and is run again
// when the database gave it up for a reason that a second try can cure:
//
//   Retry   lost a race to a concurrent transaction: up to `attempts` runs in all, waiting a
//           little longer before each one;
//   Lost    the connection broke or could not be made: one more run, on a fresh connection
//           (the pool has dropped its idle ones by then), so a database restart costs no
//           player an error once the database is back;
//   Unique  only when the policy says so, for bodies that create a row another server may
//           have created at the same moment (they look again and find it).
//
// Everything else, and the last failure, reaches the caller. A body must be safe to run
// again: it reads what it changes inside the same transaction.
#pragma once

#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>

#include "sql.h"

namespace kxs {

enum class Access { Read, Write };

struct RetryPolicy {
  int attempts = 8;  // runs in all, for races and (when asked) unique-key clashes
  bool retryUnique = false;
  bool retryAny = false;                // every error (a schema change racing another server's)
  std::chrono::microseconds step{200};  // the wait grows by this much per failed run
};

// For bodies that create a row (an account, a storage object, a player's first record) that
// another server may create at the same moment.
inline constexpr RetryPolicy kCreateRace{8, true, false, std::chrono::microseconds(200)};

template <typename F>
auto RunTransaction(Database& db, Access access, F&& body, RetryPolicy policy = {})
    -> decltype(body(std::declval<SqlTransaction&>())) {
  using Result = decltype(body(std::declval<SqlTransaction&>()));
  bool reconnected = false;
  for (int attempt = 1;; ++attempt) {
    try {
      if (access == Access::Read) {
        auto t = db.Begin(false);
        return body(*t);
      }
      if constexpr (std::is_void_v<Result>) {
        db.Write([&](SqlTransaction& t) { body(t); });
        return;
      } else {
        std::optional<Result> result;
        db.Write([&](SqlTransaction& t) { result.emplace(body(t)); });
        return std::move(*result);
      }
    } catch (const DbError& e) {
      const DbError::Kind kind = e.kind();
      if (kind == DbError::Kind::Lost && !reconnected && !policy.retryAny) {
        reconnected = true;
        --attempt;  // the fresh connection's run is not a lost race
        continue;
      }
      const bool again = policy.retryAny || kind == DbError::Kind::Retry ||
                         (kind == DbError::Kind::Unique && policy.retryUnique);
      if (!again || attempt >= policy.attempts) throw;
      thread_local std::minstd_rand jitter{
          static_cast<std::minstd_rand::result_type>(std::random_device{}())};
      const auto wait = policy.step * attempt + std::chrono::microseconds(jitter() % 500);
      std::this_thread::sleep_for(wait);
    }
  }
}

}  // namespace kxs
