/*
 * Signs players in by the hash of their device and reads and changes their accounts. A login looks
 * for the device first; when it is unknown and creation is allowed, the account and its device row
 * are inserted and committed together. Lookups catch a taken username in the ordinary case, while
 * the database's unique constraint settles two simultaneous requests. A login that loses such a
 * race runs again, whereas UpdateAccount reports the name as taken.
 */
#include "game_store.h"

#include "account_rows.h"
#include "crypto.h"
#include "store_run.h"

namespace kxs {
namespace {

std::string RandomUsername() {
  // Ten letters, as players never choose one in this game; collisions are tried again.
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string hex = RandomHex(10);
  std::string name;
  for (std::size_t i = 0; i < 10; ++i) {
    // Ten random bytes arrive as twenty hex digits, and each pair gives one letter: "ff" is 255,
    // 255 % 52 is 47, and that picks 'V'.
    const int byte = std::stoi(hex.substr(i * 2, 2), nullptr, 16);
    name.push_back(kLetters[byte % 52]);
  }
  return name;
}

}  // namespace

GameStore::DeviceLogin GameStore::AuthenticateDevice(const std::string& deviceHash, bool create,
                                                     const std::optional<std::string>& username) {
  // The same device or name created at the same moment elsewhere: look again.
  return RunTransaction(
      *db_, Access::Write,
      [&](SqlTransaction& t) {
        DeviceLogin login;
        const SqlResult found = t.Exec(
            "SELECT " + ColumnList(kAccountRow, "u.") +
                " FROM user_devices d JOIN users u ON u.id = d.user_id WHERE d.device_hash = $1",
            {deviceHash});
        // A known device signs in to its account whatever `create` and `username` say; the
        // requested name is not applied. Nothing was written, so there is nothing to commit.
        if (!found.rows.empty()) {
          login.account = AccountFrom(found.rows[0]);
          return login;
        }
        if (!create) {
          login.status = StoreStatus::NotFound;
          return login;
        }
        std::string name = username.value_or(RandomUsername());
        // A name the player asked for gets one check and fails if taken, while a generated one is
        // drawn again until it is free.
        while (!t.Exec("SELECT 1 FROM users WHERE username = $1", {name}).rows.empty()) {
          if (username) {
            login.status = StoreStatus::UsernameTaken;
            return login;
          }
          name = RandomUsername();
        }
        Account a;
        // The account is built inside the lambda, so a rerun after a lost race starts with a new
        // id and new times.
        a.id = RandomUuid();
        a.username = name;
        a.langTag = "en";
        a.createMs = a.updateMs = NowMs();
        t.Exec(std::string("INSERT INTO users (") + kAccountColumns +
                   ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
               {a.id, a.username, a.displayName, a.avatarUrl, a.langTag, a.location, a.timezone,
                a.metadata, a.createMs, a.updateMs});
        t.Exec("INSERT INTO user_devices (device_hash, user_id, create_ms) VALUES ($1, $2, $3)",
               {deviceHash, a.id, a.createMs});
        t.Commit();
        login.account = a;
        login.created = true;
        return login;
      },
      kCreateRace);
}

std::optional<Account> GameStore::GetAccount(const std::string& userId) {
  // The return type is spelled out because the lambda returns both nullopt and an Account, from
  // which the compiler could not deduce one type.
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) -> std::optional<Account> {
    const SqlResult r =
        t.Exec(std::string("SELECT ") + kAccountColumns + " FROM users WHERE id = $1", {userId});
    if (r.rows.empty()) return std::nullopt;
    return AccountFrom(r.rows[0]);
  });
}

StoreStatus GameStore::UpdateAccount(const std::string& userId, const AccountUpdate& u) {
  try {
    return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
      // The update below writes all the profile columns back, changed or not. Without the lock,
      // two updates of different fields could each restore the other's old value.
      const std::string lock(db_->LockForUpdate());
      const SqlResult r = t.Exec(
          std::string("SELECT ") + kAccountColumns + " FROM users WHERE id = $1" + lock, {userId});
      if (r.rows.empty()) return StoreStatus::NotFound;
      Account a = AccountFrom(r.rows[0]);
      // Sending the current name again must skip the lookup, which would find the player's own row
      // and call the name taken.
      if (u.username && *u.username != a.username) {
        if (!t.Exec("SELECT 1 FROM users WHERE username = $1", {*u.username}).rows.empty())
          return StoreStatus::UsernameTaken;
        a.username = *u.username;
      }
      // An absent field keeps its stored value; a present but empty string clears it.
      if (u.displayName) a.displayName = *u.displayName;
      if (u.avatarUrl) a.avatarUrl = *u.avatarUrl;
      if (u.langTag) a.langTag = *u.langTag;
      if (u.location) a.location = *u.location;
      if (u.timezone) a.timezone = *u.timezone;
      t.Exec(
          "UPDATE users SET username = $2, display_name = $3, avatar_url = $4, lang_tag = $5,"
          " location = $6, timezone = $7, update_ms = $8 WHERE id = $1",
          {userId, a.username, a.displayName, a.avatarUrl, a.langTag, a.location, a.timezone,
           NowMs()});
      t.Commit();
      return StoreStatus::Ok;
    });
  } catch (const DbError& e) {
    // Two players can both pass the lookup above before either commits. The later one then breaks
    // the unique constraint, and any other database error goes on to the caller.
    if (e.kind() == DbError::Kind::Unique) return StoreStatus::UsernameTaken;
    throw;
  }
}

}  // namespace kxs
