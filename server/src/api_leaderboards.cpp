// Leaderboards: a player posts their own record under the board's configured operator, and
// reads pages of records, the rows of chosen players and the rows around a player.
#include <charconv>

#include "api_common.h"
#include "crypto.h"

namespace kxs::api {
namespace {

// Score and subscore are 64-bit and go out as decimal text, since a JSON reader that keeps numbers
// as doubles would turn 9007199254740993 into 9007199254740992. Int64Field accepts the same text
// form on the way in.
json RecordJson(const LeaderboardRecord& r) {
  return {{"leaderboard_id", r.leaderboardId},
          {"owner_id", r.ownerId},
          {"username", r.username},
          {"display_name", r.displayName},
          {"score", std::to_string(r.score)},
          {"subscore", std::to_string(r.subscore)},
          {"num_score", r.numScore},
          {"max_num_score", 0},
          {"metadata", r.metadata},
          {"create_time", Rfc3339(r.createMs)},
          {"update_time", Rfc3339(r.updateMs)},
          {"rank", std::to_string(r.rank)}};
}

json PageJson(const RecordPage& page) {
  json records = json::array();
  for (const auto& r : page.records) records.push_back(RecordJson(r));
  json owners = json::array();
  for (const auto& r : page.ownerRecords) owners.push_back(RecordJson(r));
  json out = {{"records", records},
              {"owner_records", owners},
              {"rank_count", std::to_string(page.rankCount)}};
  // A cursor the store did not set is left out of the answer, not sent as null.
  if (page.nextCursor) out["next_cursor"] = *page.nextCursor;
  if (page.prevCursor) out["prev_cursor"] = *page.prevCursor;
  return out;
}

// Expects the board's id as the first braced segment of the route's pattern. The result refers to
// the configuration's own entry and is not a copy.
const LeaderboardConfig& Board(const Call& call) {
  const LeaderboardConfig* board = call.c.config.Leaderboard(call.params.at(0));
  if (!board) Fail(404, kNotFound, "Leaderboard not found.");
  return *board;
}

int Limit(const HttpRequest& req) {
  if (!req.HasParam("limit")) return 10;
  const std::string text = req.Param("limit");
  int limit = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
  // An empty value is refused, since from_chars finds no digits, and so is "20x", where it stops
  // before the end. Only a missing parameter gets the default of 10.
  if (ec != std::errc() || end != text.data() + text.size() || limit < 1 || limit > 100)
    BadRequest("Parameter limit must be 1 to 100.");
  return limit;
}

// The board's operator is the server's to set: a post may leave it out (or say NO_OVERRIDE, or
// name the board's own), never choose another.
void CheckOperator(const json& body, ScoreOperator boardOp) {
  if (!body.contains("operator") || body.at("operator").is_null()) return;
  const json& v = body.at("operator");
  // Two variables are needed because NO_OVERRIDE is a known name that asks for nothing: known
  // becomes true while asked stays empty, and both checks below let it pass.
  std::optional<ScoreOperator> asked;
  bool known = false;
  // The position in this table is also the operator's number, so the order matters: 2 and "SET"
  // mean the same.
  static const std::pair<const char*, std::optional<ScoreOperator>> kNames[] = {
      {"NO_OVERRIDE", std::nullopt},
      {"BEST", ScoreOperator::Best},
      {"SET", ScoreOperator::Set},
      {"INCREMENT", ScoreOperator::Increment},
      {"DECREMENT", ScoreOperator::Decrement}};
  for (int i = 0; i < 5; ++i) {
    // Strings are compared with the names only, so "2" in quotes matches nothing. Neither does a
    // fraction, a boolean or a list, and all of them are refused below.
    const bool match = v.is_string()           ? v.get_ref<const std::string&>() == kNames[i].first
                       : v.is_number_integer() ? v.get<std::int64_t>() == i
                                               : false;
    if (match) {
      known = true;
      asked = kNames[i].second;
    }
  }
  if (!known) BadRequest("Field operator must be NO_OVERRIDE, BEST, SET, INCREMENT or DECREMENT.");
  // On a BEST board, "BEST" or 1 passes and "SET" or 2 is refused.
  if (asked && *asked != boardOp)
    BadRequest("This leaderboard's operator is set by the server; a post cannot override it.");
}

void WriteRecord(Call& call) {
  const TokenClaims session = RequireSession(call);
  const LeaderboardConfig& board = Board(call);
  const json body = ParseObject(call.req.body);
  const std::int64_t score = Int64Field(body, "score", 0);
  const std::int64_t subscore = Int64Field(body, "subscore", 0);
  // Int64Field lets negative numbers through, so the sign is tested here. A missing score or
  // subscore counts as 0 and passes.
  if (score < 0 || subscore < 0) BadRequest("Score and subscore must be zero or more.");
  if (score > board.maxScore)
    BadRequest("Score is above this leaderboard's ceiling of " + std::to_string(board.maxScore) +
               ".");
  std::string metadata = OptionalString(body, "metadata", 16384).value_or("{}");
  // An empty string is treated like a missing or null field, so the store is handed a JSON object
  // in each case.
  if (metadata.empty()) metadata = "{}";
  if (!IsJsonObjectText(metadata)) BadRequest("Metadata must be a JSON object.");
  CheckOperator(body, board.op);
  LeaderboardRecord record;
  // The operator comes from the board, not the body. The store fills in record, and that row is
  // what the player gets back.
  call.c.store.WriteRecord(board, session.userId, session.username, score, subscore, metadata,
                           board.op, &record);
  SendJson(call.res, RecordJson(record));
}

void ListRecords(Call& call) {
  RequireSession(call);
  const LeaderboardConfig& board = Board(call);
  const int limit = Limit(call.req);
  std::optional<std::string> cursor;
  if (call.req.HasParam("cursor")) cursor = call.req.Param("cursor");
  // An empty cursor passes and counts as the first page below.
  if (cursor && cursor->size() > 512) BadRequest("Cursor invalid.");
  std::vector<std::string> owners;
  const std::size_t ownerCount = call.req.ParamCount("owner_ids");
  if (ownerCount > 100) BadRequest("At most 100 owner_ids.");
  for (std::size_t i = 0; i < ownerCount; ++i) {
    std::string owner = call.req.Param("owner_ids", i);
    // One malformed id refuses the whole request before the store is asked.
    if (!IsUuid(owner)) BadRequest("Each of owner_ids must be a user id.");
    owners.push_back(std::move(owner));
  }
  // The first page is what every player reads; it may be served a moment old.
  const bool firstPage = (!cursor || cursor->empty()) && owners.empty();
  // The limit is part of the key because pages of 10 and of 20 rows are different bodies. Cursor
  // and owners are not in it, so a request that carries either must bypass this cache.
  const std::string cacheKey = board.id + "/" + std::to_string(limit);
  if (firstPage) {
    if (auto body = call.c.firstPages.Get(cacheKey)) {
      call.res.body = std::move(*body);
      return;
    }
  }
  RecordPage page;
  // The refusal throws, so a page with a bad cursor never reaches the cache below.
  if (call.c.store.ListRecords(board, limit, cursor, owners, &page) == StoreStatus::BadCursor)
    BadRequest("Cursor invalid.");
  call.res.body = PageJson(page).dump();
  // The finished text is kept, so a later hit saves both the store call and building the JSON.
  if (firstPage) call.c.firstPages.Put(cacheKey, call.res.body);
}

void RecordsAroundOwner(Call& call) {
  RequireSession(call);
  const LeaderboardConfig& board = Board(call);
  const std::string& owner = call.params.at(1);
  if (!IsUuid(owner)) BadRequest("Owner must be a user id.");
  RecordPage page;
  // Limit runs before the store call it is an argument of, so a bad limit is refused before any
  // rows are read.
  call.c.store.RecordsAroundOwner(board, owner, Limit(call.req), &page);
  SendJson(call.res, PageJson(page));
}

}  // namespace

// The order of the braced segments fixes the indexes the handlers use: {id} is params 0 and
// {owner} is params 1. Change a pattern and its handler together.
std::vector<Route> LeaderboardRoutes() {
  return {{"POST", "/v2/leaderboard/{id}", WriteRecord},
          {"GET", "/v2/leaderboard/{id}", ListRecords},
          {"GET", "/v2/leaderboard/{id}/owner/{owner}", RecordsAroundOwner}};
}

}  // namespace kxs::api
