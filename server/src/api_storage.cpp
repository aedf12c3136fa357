// Storage objects: a player writes and deletes their own, and reads their own and those
// others have made readable to everyone, within the player's quota.
#include "api_common.h"
#include "crypto.h"

namespace kxs::api {
namespace {

// A missing permission counts as 1. The upper bound differs by field: callers pass 2 for reading
// and 1 for writing.
int PermissionField(const json& j, const char* field, int max) {
  const std::int64_t value = Int64Field(j, field, 1);
  // The range is tested on the 64-bit value, before the cast: 4294967297 would otherwise shrink to
  // 1 and pass.
  if (value < 0 || value > max)
    BadRequest(std::string("Field ") + field + " must be 0 to " + std::to_string(max) + ".");
  return static_cast<int>(value);
}

// The result points into body, so body must outlive it.
const json& ListField(const json& body, const char* field) {
  if (!body.contains(field) || !body.at(field).is_array() || body.at(field).empty() ||
      body.at(field).size() > 100)
    BadRequest(std::string("Field ") + field + " must be a list of 1 to 100 entries.");
  // Checking the entries here lets callers read fields from each one with contains and at, which
  // throws on anything but an object.
  for (const json& entry : body.at(field))
    if (!entry.is_object())
      BadRequest(std::string("Each entry of ") + field + " must be an object.");
  return body.at(field);
}

// The "object_ids" of a read (each naming its owner) or of a delete (each with an optional
// version; the owner is always the caller).
std::vector<StorageId> ObjectIds(const json& body, bool read) {
  // The ids keep the order of the request. A bad entry throws, so the caller gets the complete
  // list or none.
  std::vector<StorageId> ids;
  for (const json& o : ListField(body, "object_ids")) {
    StorageId id;
    id.collection = RequiredName(o, "collection");
    id.key = RequiredName(o, "key");
    if (read) {
      // No owner named: objects of the game itself, kept under the nil id.
      id.userId = OptionalString(o, "user_id", 64).value_or("");
      // An empty user_id is treated like a missing one.
      if (id.userId.empty()) id.userId = "00000000-0000-0000-0000-000000000000";
      if (!IsUuid(id.userId)) BadRequest("Field user_id must be a user id.");
    } else {
      // A missing version stays empty, which is different from a version given as text. No owner
      // is set here; DeleteStorage passes the session's user id to the store instead.
      id.version = OptionalString(o, "version", 64);
    }
    ids.push_back(std::move(id));
  }
  return ids;
}

// Each status tested here ends in a throw; for any other the function returns and the caller sends
// its normal answer. Both quota cases carry the same body code, so the HTTP status tells them
// apart: 409 for too many objects, 413 for too many bytes.
void StorageStatus(const ApiContext& c, StoreStatus status) {
  if (status == StoreStatus::VersionConflict)
    Fail(409, kAborted, "Storage write rejected - version check failed.");
  if (status == StoreStatus::PermissionDenied)
    Fail(403, kPermissionDenied, "Storage write rejected - permission denied.");
  if (status == StoreStatus::ObjectCountQuota)
    Fail(409, kResourceExhausted,
         "Storage write rejected - a player may keep at most " +
             std::to_string(c.config.limits.maxObjectsPerPlayer) + " objects.");
  if (status == StoreStatus::ByteQuota)
    Fail(413, kResourceExhausted,
         "Storage write rejected - a player's objects may hold at most " +
             std::to_string(c.config.limits.maxBytesPerPlayer) + " bytes together.");
}

void WriteStorage(Call& call) {
  const TokenClaims session = RequireSession(call);
  const json body = ParseObject(call.req.body);
  const std::size_t maxObject = call.c.config.limits.maxObjectBytes;
  // The full list is built and checked before the store is called, so a bad third entry stops the
  // request before the first two are written.
  std::vector<StorageWrite> writes;
  for (const json& o : ListField(body, "objects")) {
    StorageWrite w;
    w.collection = RequiredName(o, "collection");
    w.key = RequiredName(o, "key");
    // This test comes before OptionalString, which would answer an oversized value with 400
    // instead of 413. get_ref measures the string without copying it.
    if (o.contains("value") && o.at("value").is_string() &&
        o.at("value").get_ref<const std::string&>().size() > maxObject)
      Fail(413, kResourceExhausted,
           "Storage write rejected - an object may hold at most " + std::to_string(maxObject) +
               " bytes.");
    const auto value = OptionalString(o, "value", maxObject);
    if (!value || !IsJsonObjectText(*value)) BadRequest("Value must be a JSON object.");
    // The value is kept as the text the player sent; parsing served only to check it, so spacing
    // and key order stay as they were.
    w.value = *value;
    w.version = OptionalString(o, "version", 64);
    w.permissionRead = PermissionField(o, "permission_read", 2);
    w.permissionWrite = PermissionField(o, "permission_write", 1);
    writes.push_back(std::move(w));
  }
  std::vector<StorageAck> acks;
  // The write runs first, then StorageStatus throws on a rejection, so acks are read only after it
  // has let the result pass.
  StorageStatus(call.c, call.c.store.WriteObjects(session.userId, writes, &acks));
  json out = json::array();
  for (const auto& a : acks)
    out.push_back({{"collection", a.collection},
                   {"key", a.key},
                   {"version", a.version},
                   {"user_id", a.userId}});
  SendJson(call.res, {{"acks", out}});
}

void ReadStorage(Call& call) {
  const TokenClaims session = RequireSession(call);
  const json body = ParseObject(call.req.body);
  const std::vector<StorageId> ids = ObjectIds(body, true);
  json out = json::array();
  // The caller's id goes to the store along with the wanted ids, since each id may name another
  // owner. The value is sent back as a JSON string, not as a nested object.
  for (const auto& o : call.c.store.ReadObjects(session.userId, ids))
    out.push_back({{"collection", o.collection},
                   {"key", o.key},
                   {"user_id", o.userId},
                   {"value", o.value},
                   {"version", o.version},
                   {"permission_read", o.permissionRead},
                   {"permission_write", o.permissionWrite},
                   {"create_time", Rfc3339(o.createMs)},
                   {"update_time", Rfc3339(o.updateMs)}});
  SendJson(call.res, {{"objects", out}});
}

void DeleteStorage(Call& call) {
  const TokenClaims session = RequireSession(call);
  const json body = ParseObject(call.req.body);
  const std::vector<StorageId> ids = ObjectIds(body, false);
  // The owner is taken from the session, so a user_id in the body has no effect.
  StorageStatus(call.c, call.c.store.DeleteObjects(session.userId, ids));
  SendJson(call.res, json::object());
}

}  // namespace

// PUT writes and POST reads on the same path: a read sends its list of ids in the body. Deleting
// has a path of its own.
std::vector<Route> StorageRoutes() {
  return {{"PUT", "/v2/storage", WriteStorage},
          {"POST", "/v2/storage", ReadStorage},
          {"PUT", "/v2/storage/delete", DeleteStorage}};
}

}  // namespace kxs::api
