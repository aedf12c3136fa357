/*
 * Stores, reads and deletes users' objects, addressed by user, collection and key, with each call
 * run as one transaction through RunTransaction. Writes and deletes first fetch the current row
 * with StoredObject and decide from its version and write permission. Commit is reached only when
 * every entry in the batch has passed, so one refused entry ends the call before it. Versions are
 * computed from the value itself, and the quota is measured after a batch's writes, inside the
 * same transaction.
 */
#include "game_store.h"

#include "crypto.h"
#include "store_run.h"

namespace kxs {
namespace {

// Depends on nothing but the value, so writing the same value again yields the same version and a
// later version check still matches.
std::string VersionOf(const std::string& value) { return Sha256Hex(value).substr(0, 32); }

// The stored object's version (cell 0) and whether its owner may write it (cell 1); no row
// when there is none. `lock` holds the row to the end of the transaction where the back end
// needs it said.
SqlResult StoredObject(SqlTransaction& t, const std::string& lock, const std::string& userId,
                       const std::string& collection, const std::string& key) {
  return t.Exec(
      "SELECT version, permission_write FROM storage"
      " WHERE user_id = $1 AND collection = $2 AND object_key = $3" +
          lock,
      {userId, collection, key});
}

}  // namespace

StoreStatus GameStore::CheckStorageQuota(SqlTransaction& t, const std::string& userId) {
  // SUM over no rows is null, hence the COALESCE; an aggregate without GROUP BY still returns one
  // row, so rows.at(0) exists even for a user with nothing stored.
  const SqlResult r = t.Exec("SELECT COUNT(*), COALESCE(SUM(" + db_->ByteLength("value") +
                                 "), 0) FROM storage WHERE user_id = $1",
                             {userId});
  // Reaching a limit is allowed, passing it is not: with maxObjects at 100, a count of 100 passes
  // and 101 is refused.
  if (r.rows.at(0).Int(0) > quota_.maxObjects) return StoreStatus::ObjectCountQuota;
  if (r.rows.at(0).Int(1) > quota_.maxBytes) return StoreStatus::ByteQuota;
  return StoreStatus::Ok;
}

StoreStatus GameStore::WriteObjects(const std::string& userId,
                                    const std::vector<StorageWrite>& writes,
                                    std::vector<StorageAck>* acks) {
  // A create that raced another create of the same object: look again.
  return RunTransaction(
      *db_, Access::Write,
      [&](SqlTransaction& t) {
        const std::string lock(db_->LockForUpdate());
        // Local to one attempt, because the body may run again after a lost create race; the
        // caller's list is replaced only after Commit and stays untouched on refusal.
        std::vector<StorageAck> done;
        const std::int64_t now = NowMs();
        for (const StorageWrite& w : writes) {
          // Looked up entry by entry, so a key given twice in a batch meets the row its first
          // entry wrote; a second "*" write of that key is then a conflict.
          const SqlResult existing = StoredObject(t, lock, userId, w.collection, w.key);
          const bool exists = !existing.rows.empty();
          const std::string version = VersionOf(w.value);
          // "*" means create only, any other non-empty version must equal the stored one, and an
          // empty or absent version writes unconditionally.
          if (w.version && *w.version == "*") {
            if (exists) return StoreStatus::VersionConflict;
          } else if (w.version && !w.version->empty()) {
            if (!exists || existing.rows[0].Text(0) != *w.version)
              return StoreStatus::VersionConflict;
          }
          if (exists) {
            // The stored row's permission decides, not the one being written, so an object saved
            // with permissionWrite 0 can no longer be changed or deleted by these methods.
            if (existing.rows[0].Int(1) == 0) return StoreStatus::PermissionDenied;
            t.Exec(
                "UPDATE storage SET value = $4, version = $5, permission_read = $6,"
                " permission_write = $7, update_ms = $8"
                " WHERE user_id = $1 AND collection = $2 AND object_key = $3",
                {userId, w.collection, w.key, w.value, version, std::int64_t{w.permissionRead},
                 std::int64_t{w.permissionWrite}, now});
          } else {
            t.Exec(
                "INSERT INTO storage (user_id, collection, object_key, value, version,"
                " permission_read, permission_write, create_ms, update_ms)"
                " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)",
                {userId, w.collection, w.key, w.value, version, std::int64_t{w.permissionRead},
                 std::int64_t{w.permissionWrite}, now});
          }
          done.push_back({w.collection, w.key, version, userId});
        }
        // Runs after the whole batch, so an overwritten value counts at its new size only and the
        // order of the entries does not matter.
        if (const StoreStatus quota = CheckStorageQuota(t, userId); quota != StoreStatus::Ok)
          return quota;
        t.Commit();
        if (acks) *acks = std::move(done);
        return StoreStatus::Ok;
      },
      kCreateRace);
}

std::vector<StorageObject> GameStore::ReadObjects(const std::string& callerId,
                                                  const std::vector<StorageId>& ids) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    std::vector<StorageObject> out;
    for (const StorageId& id : ids) {
      const SqlResult r = t.Exec(
          "SELECT value, version, permission_read, permission_write, create_ms, update_ms"
          " FROM storage WHERE user_id = $1 AND collection = $2 AND object_key = $3",
          {id.userId, id.collection, id.key});
      // Missing and unreadable objects are both left out without an error, so the result can be
      // shorter than ids and must be matched by key, not by position.
      if (r.rows.empty()) continue;
      const SqlRow& row = r.rows[0];
      const std::int64_t read = row.Int(2);
      // 2 lets anyone read and 1 only the owner; with any other value even the owner gets nothing.
      if (!(read == 2 || (read == 1 && id.userId == callerId))) continue;
      StorageObject o;
      o.collection = id.collection;
      o.key = id.key;
      o.userId = id.userId;
      o.value = row.Text(0);
      o.version = row.Text(1);
      o.permissionRead = static_cast<int>(read);
      o.permissionWrite = static_cast<int>(row.Int(3));
      o.createMs = row.Int(4);
      o.updateMs = row.Int(5);
      out.push_back(std::move(o));
    }
    return out;
  });
}

StoreStatus GameStore::DeleteObjects(const std::string& userId, const std::vector<StorageId>& ids) {
  return RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
    const std::string lock(db_->LockForUpdate());
    for (const StorageId& id : ids) {
      const SqlResult existing = StoredObject(t, lock, userId, id.collection, id.key);
      const bool checked = id.version && !id.version->empty();
      if (existing.rows.empty()) {
        // Deleting what is not there succeeds unless a version was asked for; repeating an id with
        // a version in one call therefore conflicts on the second.
        if (checked) return StoreStatus::VersionConflict;
        continue;
      }
      // Permission is tested before the version here, the reverse of WriteObjects, so an entry
      // failing both reports PermissionDenied.
      if (existing.rows[0].Int(1) == 0) return StoreStatus::PermissionDenied;
      if (checked && existing.rows[0].Text(0) != *id.version) return StoreStatus::VersionConflict;
      t.Exec("DELETE FROM storage WHERE user_id = $1 AND collection = $2 AND object_key = $3",
             {userId, id.collection, id.key});
    }
    t.Commit();
    return StoreStatus::Ok;
  });
}

}  // namespace kxs
