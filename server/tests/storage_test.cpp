// Storage objects: exact values, optimistic versions, and other players' objects.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// Sends storage calls to a live server as two logged-in players and compares the status codes and
// the values read back. SetUp starts the server and logs both players in; the tests build objects
// with Object, store them with Write and look them up with Read. The caller is named by the
// session's token, while a read names the owner separately, which is how one player asks for
// another's objects.
class StorageTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check a server
    // would be started for a skipped test.
    if (IsSkipped()) return;
    StartServer();
    me_ = Login("device-of-me-000000");
    other_ = Login("device-of-other-000");
  }

  // `extra` is merged over the three basic fields: {"version": "*"} adds a version, and a field
  // already present would be replaced.
  static json Object(const std::string& key, const std::string& value,
                     json extra = json::object()) {
    json o = {{"collection", "user_data"}, {"key", key}, {"value", value}};
    o.merge_patch(extra);
    return o;
  }
  // A braced list of objects arrives as a JSON array, even with a single object in it, so each
  // call sends a batch.
  Reply Write(const Session& s, json objects) {
    return CallJson("PUT", "/v2/storage", {{"objects", objects}}, s.token);
  }
  Reply Read(const Session& s, const std::string& owner, const std::string& key) {
    // The nested braces build an array holding one object of three pairs: one id to look up.
    return CallJson(
        "POST", "/v2/storage",
        {{"object_ids", {{{"collection", "user_data"}, {"key", key}, {"user_id", owner}}}}},
        s.token);
  }

  Session me_, other_;
};

TEST_F(StorageTest, AValueComesBackExactlyAsWritten) {
  // The double space and the unsorted keys are deliberate: a server that parsed the value and
  // printed it again would change the text, and the comparison below would fail.
  const std::string record =
      R"({"totalMoney":1234.5,  "listOwn":[{"currency":1,"num":1}],"robotNum":0})";
  const Reply w = Write(me_, {Object("player_data", record)});
  ASSERT_EQ(w.status, 200) << w.body.dump();
  EXPECT_EQ(w.body["acks"][0]["user_id"], me_.userId);
  const Reply r = Read(me_, me_.userId, "player_data");
  ASSERT_EQ(r.body["objects"].size(), 1u);
  EXPECT_EQ(r.body["objects"][0]["value"], record);
  EXPECT_EQ(r.body["objects"][0]["version"], w.body["acks"][0]["version"]);
  // A key that was never written reads as an empty list.
  EXPECT_TRUE(Read(me_, me_.userId, "missing").body["objects"].empty());
}

// Walks one object through the version rules: "*" creates `k` and is refused once it exists, v1 is
// accepted once and is stale after that write, and a write with no version goes through. The read
// in between shows {"a":2}, so the refused {"a":3} left nothing behind.
TEST_F(StorageTest, VersionsGuardWrites) {
  EXPECT_EQ(Write(me_, {Object("k", "{}", {{"version", "*"}})}).status, 200);
  EXPECT_EQ(Write(me_, {Object("k", R"({"a":1})", {{"version", "*"}})}).status, 409)
      << "create-only on an existing object";
  const std::string v1 = Read(me_, me_.userId, "k").body["objects"][0]["version"];
  const Reply second = Write(me_, {Object("k", R"({"a":2})", {{"version", v1}})});
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(Write(me_, {Object("k", R"({"a":3})", {{"version", v1}})}).status, 409)
      << "a stale version";
  EXPECT_EQ(Read(me_, me_.userId, "k").body["objects"][0]["value"], R"({"a":2})");
  EXPECT_EQ(Write(me_, {Object("k", R"({"a":4})")}).status, 200) << "no version: last write wins";
  // A batch is all or nothing.
  EXPECT_EQ(Write(me_, {Object("batch", "{}"), Object("k", "{}", {{"version", "*"}})}).status, 409);
  // On its own the first object would have been created, so its absence shows that the conflict on
  // `k` undid the whole batch; the 409 alone would not.
  EXPECT_TRUE(Read(me_, me_.userId, "batch").body["objects"].empty());
}

// A delete that names a version must match the stored one: "stale" gets 409, and the version just
// read gets 200, after which the object is gone.
TEST_F(StorageTest, DeletesFollowVersions) {
  Write(me_, {Object("d", "{}")});
  const std::string v = Read(me_, me_.userId, "d").body["objects"][0]["version"];
  EXPECT_EQ(CallJson("PUT", "/v2/storage/delete",
                     {{"object_ids",
                       {{{"collection", "user_data"}, {"key", "d"}, {"version", "stale"}}}}},
                     me_.token)
                .status,
            409);
  EXPECT_EQ(
      CallJson("PUT", "/v2/storage/delete",
               {{"object_ids", {{{"collection", "user_data"}, {"key", "d"}, {"version", v}}}}},
               me_.token)
          .status,
      200);
  EXPECT_TRUE(Read(me_, me_.userId, "d").body["objects"].empty());
}

TEST_F(StorageTest, AnotherPlayersDataIsUntouchable) {
  // Three read permissions side by side: the default, 2, which others can read, and 0, which
  // nobody can read through this call.
  Write(other_, {Object("private", R"({"secret":1})"),
                 Object("public", R"({"shown":1})", {{"permission_read", 2}}),
                 Object("hidden", "{}", {{"permission_read", 0}})});
  // A forbidden read looks the same as a missing object: an empty list.
  EXPECT_TRUE(Read(me_, other_.userId, "private").body["objects"].empty());
  EXPECT_EQ(Read(me_, other_.userId, "public").body["objects"][0]["value"], R"({"shown":1})");
  EXPECT_TRUE(Read(other_, other_.userId, "hidden").body["objects"].empty())
      << "no client read, even the owner's";
  // A write names no owner: it lands with the caller, never on the other player.
  json aimed = Object("private", R"({"secret":666})");
  // The extra field is ignored, not refused. Both players then hold an object named "private",
  // with different values, because the owner is part of what identifies it.
  aimed["user_id"] = other_.userId;
  EXPECT_EQ(Write(me_, {aimed}).status, 200);
  EXPECT_EQ(Read(other_, other_.userId, "private").body["objects"][0]["value"], R"({"secret":1})");
  EXPECT_EQ(Read(me_, me_.userId, "private").body["objects"][0]["value"], R"({"secret":666})");
  // Deleting touches only the caller's own objects too.
  CallJson("PUT", "/v2/storage/delete",
           {{"object_ids", {{{"collection", "user_data"}, {"key", "public"}}}}}, me_.token);
  EXPECT_EQ(Read(me_, other_.userId, "public").body["objects"].size(), 1u);
}

// The first write creates the object and sets write permission 0; from then on even its owner gets
// 403, for a write and for a delete.
TEST_F(StorageTest, AnObjectWithoutClientWriteCannotBeChanged) {
  ASSERT_EQ(Write(me_, {Object("locked", "{}", {{"permission_write", 0}})}).status, 200);
  EXPECT_EQ(Write(me_, {Object("locked", R"({"x":1})")}).status, 403);
  EXPECT_EQ(
      CallJson("PUT", "/v2/storage/delete",
               {{"object_ids", {{{"collection", "user_data"}, {"key", "locked"}}}}}, me_.token)
          .status,
      403);
}

// Each body breaks one rule. The value must be text that parses as a JSON object, so "[1,2]" is
// refused although it is valid JSON, and the last case lacks a collection.
TEST_F(StorageTest, MalformedWritesAnswer400) {
  const json cases[] = {
      json::object(),
      {{"objects", json::array()}},
      {{"objects", {Object("k", "not json")}}},
      {{"objects", {Object("k", "[1,2]")}}},
      {{"objects", {Object("", "{}")}}},
      {{"objects", {Object(std::string(129, 'k'), "{}")}}},
      {{"objects", {Object("k", "{}", {{"permission_read", 3}})}}},
      {{"objects", {Object("k", "{}", {{"permission_write", "x"}})}}},
      {{"objects", {{{"key", "k"}, {"value", "{}"}}}}},
  };
  for (const json& body : cases)
    EXPECT_EQ(CallJson("PUT", "/v2/storage", body, me_.token).status, 400) << body.dump();
  // Goes through Call because CallJson prints a parsed value and could not send JSON that is cut
  // off.
  EXPECT_EQ(Call("PUT", "/v2/storage", "{\"objects\": [", me_.token).status, 400);
  EXPECT_EQ(
      CallJson("POST", "/v2/storage",
               {{"object_ids", {{{"collection", "c"}, {"key", "k"}, {"user_id", "1 OR 1=1"}}}}},
               me_.token)
          .status,
      400);
}

}  // namespace
}  // namespace kxs::test
