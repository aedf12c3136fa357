/*
 * Writes score posts in shared batches and answers ranked pages of a board. WriteRecord queues a
 * post and waits; WriteScores groups the batch by board, and WriteBoardScores writes records and
 * bucket counts in one transaction and leaves each result in its post. The reading calls walk the
 * records from a position, add ranks, and hand out cursors made of score, subscore and owner.
 * Ranks depend on lb_bucket agreeing with lb_record, so code that changes a record's score, adds
 * it or removes it must carry the bucket change in the same transaction.
 */
#include <algorithm>
#include <chrono>
#include <map>

#include "game_store.h"
#include "leaderboard_sql.h"
#include "rank_buckets.h"
#include "store_run.h"

namespace kxs {

using namespace board;

// The posts of one board in one transaction: one read of the players' records (locked, in
// owner order so two servers never wait on each other in a circle), the new records in
// memory in arrival order, then one write of the records and one of the bucket counts.
void GameStore::WriteBoardScores(SqlTransaction& t, const std::string& lock,
                                 const std::vector<ScorePost*>& posts) {
  // Needs at least one post, and all of them for the same board. WriteScores ensures both, since
  // it creates a group only when it adds a post to it.
  const LeaderboardConfig& board = *posts.front()->board;
  std::vector<std::string> owners;
  for (const ScorePost* p : posts) owners.push_back(*p->ownerId);
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());

  struct Entry {
    LeaderboardRecord rec;
    bool existed = false;
    std::int64_t oldScore = 0;
  };
  std::map<std::string, Entry> records;
  {
    // One read, its list padded to the next size with the last owner again.
    std::size_t size = 1;
    while (size < owners.size()) size *= 2;
    // Sizes double, so few different statement texts occur: owners a, b and c are sent as a, b, c,
    // c. The repeated owner names a row already asked for, and the map below holds one entry per
    // owner in any case.
    std::vector<SqlValue> params{board.id};
    for (std::size_t i = 0; i < size; ++i)
      params.emplace_back(owners[std::min(i, owners.size() - 1)]);
    for (const SqlRow& row : t.Exec(SelectOwnersSql(size) + lock, params).rows) {
      Entry e;
      e.rec = RecordFrom(board.id, row);
      e.existed = true;
      // Kept apart because ApplyScore may change rec.score, and the bucket step needs the score as
      // the database still has it.
      e.oldScore = e.rec.score;
      records[e.rec.ownerId] = std::move(e);
    }
  }

  const std::int64_t now = NowMs();
  for (ScorePost* p : posts) {
    // A new player's second post in the batch finds the entry made by the first and takes the
    // update path. `existed` stays false, so both posts end in a single insert with numScore 2.
    auto it = records.find(*p->ownerId);
    if (it == records.end()) {
      Entry e;
      LeaderboardRecord& rec = e.rec;
      rec.leaderboardId = board.id;
      rec.ownerId = *p->ownerId;
      rec.username = *p->username;
      // A decrement has nothing to subtract from on a first post, so a first decrement of 5
      // creates a record with score 0. The other operators start from the posted score.
      rec.score = p->op == ScoreOperator::Decrement ? 0 : p->score;
      rec.subscore = p->op == ScoreOperator::Decrement ? 0 : p->subscore;
      rec.numScore = 1;
      rec.metadata = *p->metadata;
      rec.createMs = rec.updateMs = now;
      it = records.emplace(rec.ownerId, std::move(e)).first;
    } else {
      LeaderboardRecord& rec = it->second.rec;
      ApplyScore(board, rec, p->op, p->score, p->subscore, *p->metadata);
      rec.numScore += 1;
      rec.username = *p->username;
      rec.updateMs = now;
    }
    // Copied at this post's turn, so two posts by one player in a batch each see the record as it
    // stood after their own. A rerun of the transaction overwrites the copy.
    p->result = it->second.rec;
  }

  BucketDeltas deltas;
  // Pointers into the map stay valid because nothing is added to it or removed from it from here
  // on.
  std::vector<const Entry*> existing, created;
  for (const auto& [owner, e] : records) {
    (e.existed ? existing : created).push_back(&e);
    // Compares the score before the batch with the score after it; steps in between never reached
    // the database. A new record adds one to its bucket, a move to another bucket takes one off
    // the old and adds one to the new, and a move within a bucket leaves the counts alone. The
    // shard depends on the owner alone, so both halves of a move use the same one.
    if (!e.existed) {
      AddToBuckets(deltas, e.rec.score, ShardOf(owner), +1);
    } else if (BucketOf(e.oldScore).fine != BucketOf(e.rec.score).fine) {
      AddToBuckets(deltas, e.oldScore, ShardOf(owner), -1);
      AddToBuckets(deltas, e.rec.score, ShardOf(owner), +1);
    }
  }
  for (const bool old : {true, false}) {
    const auto& list = old ? existing : created;
    ForSlices(list.size(), [&](std::size_t first, std::size_t count) {
      // The board id comes once at the front, followed by eight values per record. Their order
      // must match the placeholders that WriteRecordsSql generates.
      std::vector<SqlValue> params{board.id};
      for (std::size_t i = first; i < first + count; ++i) {
        const LeaderboardRecord& r = list[i]->rec;
        params.insert(params.end(), {r.ownerId, r.username, r.score, r.subscore, r.numScore,
                                     r.metadata, r.createMs, r.updateMs});
      }
      t.Exec(WriteRecordsSql(count, old), params);
    });
  }
  // The counts last, so their rows stay locked for the shortest time.
  ApplyBuckets(t, board.id, deltas);
}

StoreStatus GameStore::WriteRecord(const LeaderboardConfig& board, const std::string& ownerId,
                                   const std::string& username, std::int64_t score,
                                   std::int64_t subscore, const std::string& metadata,
                                   ScoreOperator op, LeaderboardRecord* out) {
  // The post borrows the caller's arguments by address. That holds because Submit returns only
  // once the batch has been written, and until then this frame and the arguments stay alive.
  ScorePost post;
  post.board = &board;
  post.ownerId = &ownerId;
  post.username = &username;
  post.score = score;
  post.subscore = subscore;
  post.metadata = &metadata;
  post.op = op;
  scorePosts_->Submit(post);
  // The rank is read after the write, outside it: writers hold their locks no longer than
  // the write itself, and the rank counts every write committed by then.
  if (out) {
    *out = std::move(post.result);
    RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
      // Ranks the score the record now holds, which need not be the posted one: a first decrement
      // of 5 is ranked with 0.
      out->rank = RankFor(t, board, out->score, out->subscore);
      const SqlResult name = t.Exec("SELECT display_name FROM users WHERE id = $1", {ownerId});
      out->displayName = name.rows.empty() ? std::string() : name.rows[0].Text(0);
      return 0;
    });
  }
  return StoreStatus::Ok;
}

void GameStore::WriteScores(const std::vector<ScorePost*>& posts) {
  const auto start = std::chrono::steady_clock::now();
  // A player's first score written at the same moment by another server: look again.
  RunTransaction(
      *db_, Access::Write,
      [&](SqlTransaction& t) {
        // Posts keep their arrival order within a board, and the map visits boards in id order, so
        // two servers writing to the same boards take their locks in the same sequence.
        std::map<std::string, std::vector<ScorePost*>> byBoard;
        for (ScorePost* p : posts) byBoard[p->board->id].push_back(p);
        for (const auto& [id, boardPosts] : byBoard)
          WriteBoardScores(t, std::string(db_->LockForUpdate()), boardPosts);
        // One commit covers all boards of the batch, so either every post in it is stored or none
        // is.
        t.Commit();
      },
      kCreateRace);
  // Reached only after the commit, as a failure leaves by exception. The time runs from before the
  // first attempt and so includes any reruns.
  if (onScoreBatch_)
    onScoreBatch_(posts.size(),
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

StoreStatus GameStore::ListRecords(const LeaderboardConfig& board, int limit,
                                   const std::optional<std::string>& cursorText,
                                   const std::vector<std::string>& ownerIds, RecordPage* out) {
  std::optional<Cursor> cursor;
  // An empty cursor counts as none and gives the first page. A malformed one is refused here,
  // before a transaction is opened.
  if (cursorText && !cursorText->empty()) {
    cursor = DecodeCursor(*cursorText);
    if (!cursor) return StoreStatus::BadCursor;
  }
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    RecordPage page;
    std::vector<LeaderboardRecord> rows;
    // Asks for one row more than the page holds, to learn whether another page follows: for a
    // limit of 10 it fetches 11.
    const auto fetch = static_cast<std::int64_t>(limit) + 1;
    if (!cursor) {
      const SqlResult r = t.Exec(WalkSql(Desc(board), true, true), {board.id, fetch});
      for (const auto& row : r.rows) rows.push_back(RecordFrom(board.id, row));
    } else {
      LeaderboardRecord from;
      from.score = cursor->score;
      from.subscore = cursor->subscore;
      from.ownerId = cursor->owner;
      rows = Walk(t, board, from, cursor->forward, static_cast<int>(fetch));
    }
    const bool more = rows.size() > static_cast<std::size_t>(limit);
    // The extra row is the one farthest from the cursor, so it must go before the list is turned
    // round. With a limit of 2, walking back from the sixth record fetches 5, 4, 3; dropping 3 and
    // reversing leaves 4, 5.
    if (more) rows.pop_back();
    if (cursor && !cursor->forward) std::reverse(rows.begin(), rows.end());
    AssignRanks(t, board, rows);
    if (!rows.empty()) {
      const bool forward = !cursor || cursor->forward;
      // Going forward, a next page exists if the extra row was found; going back, the page the
      // reader came from lies ahead. The previous cursor mirrors this, and the first page has
      // none.
      if (forward ? more : true) page.nextCursor = EncodeCursor(rows.back(), true);
      if (cursor && (forward || more)) page.prevCursor = EncodeCursor(rows.front(), false);
    }
    page.records = std::move(rows);
    // Owners without a record are skipped, so this list can be shorter than the ids asked for.
    // Each rank is looked up singly because these records need not stand next to each other.
    for (const std::string& owner : ownerIds) {
      if (auto rec = RecordOf(t, board, owner)) {
        rec->rank = RankFor(t, board, rec->score, rec->subscore);
        page.ownerRecords.push_back(std::move(*rec));
      }
    }
    page.rankCount = RankCount(t, board);
    *out = std::move(page);
    return StoreStatus::Ok;
  });
}

StoreStatus GameStore::RecordsAroundOwner(const LeaderboardConfig& board,
                                          const std::string& ownerId, int limit, RecordPage* out) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) {
    RecordPage page;
    page.rankCount = RankCount(t, board);
    const auto own = RecordOf(t, board, ownerId);
    // A player without a record is no error here: the page comes back empty but with the board's
    // count.
    if (!own) {
      *out = std::move(page);
      return StoreStatus::Ok;
    }
    // The owner takes one place of the page. Each side is then read up to the full remainder, so
    // that one side can fill the page when the other is short.
    const int others = limit - 1;
    auto above = Walk(t, board, *own, false, others);  // nearest first
    auto below = Walk(t, board, *own, true, others);
    const int wantAbove = others / 2;
    // Shares the places out evenly, then gives what one side cannot fill to the other. With a
    // limit of 10 there are 9 others and 4 wanted above. In mid-board that gives 4 above and 5
    // below; the best player gets 0 and 9; the last one starts with 4 and 0, and the final line
    // raises the 4 to 9.
    int takeAbove = std::min<int>(static_cast<int>(above.size()), wantAbove);
    int takeBelow = std::min<int>(static_cast<int>(below.size()), others - takeAbove);
    takeAbove = std::min<int>(static_cast<int>(above.size()), others - takeBelow);
    std::vector<LeaderboardRecord> rows;
    // Read from the far end, because `above` has the nearest record first and the page runs from
    // the best down.
    for (int i = takeAbove - 1; i >= 0; --i) rows.push_back(above[static_cast<std::size_t>(i)]);
    rows.push_back(*own);
    for (int i = 0; i < takeBelow; ++i) rows.push_back(below[static_cast<std::size_t>(i)]);
    AssignRanks(t, board, rows);
    if (takeBelow < static_cast<int>(below.size()))
      page.nextCursor = EncodeCursor(rows.back(), true);
    if (takeAbove < static_cast<int>(above.size()))
      page.prevCursor = EncodeCursor(rows.front(), false);
    page.records = std::move(rows);
    *out = std::move(page);
    return StoreStatus::Ok;
  });
}

std::optional<std::int64_t> GameStore::RankOf(const LeaderboardConfig& board,
                                              const std::string& ownerId) {
  return RunTransaction(*db_, Access::Read, [&](SqlTransaction& t) -> std::optional<std::int64_t> {
    const auto rec = RecordOf(t, board, ownerId);
    if (!rec) return std::nullopt;
    return RankFor(t, board, rec->score, rec->subscore);
  });
}

void GameStore::FillBoard(const LeaderboardConfig& board, const std::vector<std::int64_t>& scores,
                          const std::string& idPrefix) {
  // Many rows per statement (the text is built from constant pieces; every value is a
  // parameter), many statements per transaction.
  constexpr std::size_t kRows = 500;
  // A full batch is 100 statements of 500 rows with 2000 parameters each. Every batch commits with
  // its own bucket counts, so a failure midway leaves the earlier batches in place and correctly
  // counted.
  constexpr std::size_t kBatch = 50000;
  const auto insertSql = [](std::size_t rows) {
    std::string sql =
        "INSERT INTO lb_record (board, owner_id, username, score, subscore, num_score,"
        " metadata, create_ms, update_ms) VALUES ";
    for (std::size_t r = 0; r < rows; ++r) {
      // Each row takes four parameters, some used twice: the second row reads ($5, $6, $6, $7, 0,
      // 1, '{}', $8, $8). The owner id thus serves as the username and one time as both stamps.
      const std::size_t p = r * 4;
      sql += (r ? ", (" : "(") + std::string("$") + std::to_string(p + 1) + ", $" +
             std::to_string(p + 2) + ", $" + std::to_string(p + 2) + ", $" + std::to_string(p + 3) +
             ", 0, 1, '{}', $" + std::to_string(p + 4) + ", $" + std::to_string(p + 4) + ")";
    }
    return sql;
  };
  const std::string fullSql = insertSql(kRows);
  for (std::size_t start = 0; start < scores.size(); start += kBatch) {
    RunTransaction(*db_, Access::Write, [&](SqlTransaction& t) {
      // Declared inside the lambda so that a rerun starts from zero and does not count the batch
      // twice.
      BucketDeltas deltas;
      const std::int64_t now = NowMs();
      const std::size_t end = std::min(scores.size(), start + kBatch);
      for (std::size_t i = start; i < end; i += kRows) {
        const std::size_t rows = std::min(kRows, end - i);
        std::vector<SqlValue> params;
        params.reserve(rows * 4);
        for (std::size_t r = i; r < i + rows; ++r) {
          params.emplace_back(board.id);
          // `r` runs over the whole score list and not the batch, so ids do not repeat between
          // batches. Only records are written; these owners get no row in users.
          params.emplace_back(idPrefix + std::to_string(r));
          params.emplace_back(scores[r]);
          params.emplace_back(now);
          AddToBuckets(deltas, scores[r], ShardOf(idPrefix + std::to_string(r)), +1);
        }
        // The last group may be short and then needs its own text: 1200 scores make two full
        // statements and one of 200 rows.
        t.Exec(rows == kRows ? fullSql : insertSql(rows), params);
      }
      ApplyBuckets(t, board.id, deltas);
      t.Commit();
      return 0;
    });
  }
}

}  // namespace kxs
