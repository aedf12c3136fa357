/*
 * Turns the backend client's typed results into plain actions and keeps what they bring in the
 * state of the current game. Connect must come first, as without a client each call ends early
 * with a log line or a failure value. Login then fills in the player id that later reads compare
 * against. Requests are handed to the client with a lambda that logs the outcome, stores any rows
 * and only then tells the caller, so a callback already sees the new state. Those lambdas run when
 * Poll or Flush drives the client.
 */
#include "online/playfab_service_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/context/game_context.h"
#include "platform/log/log.h"

namespace PlayfabService {
namespace {

using kx::sdk::BackendClient;
using kx::sdk::BackendDone;
using kx::sdk::BackendRank;
using kx::sdk::BackendResult;
using kx::sdk::BackendSession;

// Lets callers leave an action empty: calling an empty std::function would throw
// std::bad_function_call.
void Call(const PlayfabServiceManager::Action& action) {
  if (action) action();
}

// Narrows the server's 64-bit numbers without wrapping: a score of 3,000,000,000 becomes
// 2,147,483,647 where int has 32 bits, instead of turning negative.
int ClampedInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Looked up anew on each use, so a callback works on the game that is current when it runs, not on
// a reference kept from when the request was made.
PlayfabServiceManager::RunState& PlayfabServiceManager::Run() {
  return kx::context::Current().Get<RunState>();
}

void PlayfabServiceManager::Connect(std::optional<kx::sdk::BackendSettings> settings,
                                    std::string installId) {
  // Must come before the install id is stored, because Disconnect clears that field. It also ends
  // any earlier connection, so connecting twice starts from a logged-out state.
  Disconnect();
  Run().installId_ = std::move(installId);
  if (!settings || settings->url.empty()) {
    kx::log::Info("=== Backend: no server configured; playing offline");
    return;
  }
  kx::log::Info("=== Backend: server " + settings->url);
  Run().client_ = std::make_unique<BackendClient>(std::move(*settings));
}

// The fields go back to the defaults declared in RunState, so a field added there needs its reset
// here too. References handed out by GetLeaderboard to downloaded rows are dead after this.
void PlayfabServiceManager::Disconnect() {
  Run().client_.reset();
  Run().installId_.clear();
  Run().IsLoggedIn = false;
  Run().PlayfabId.clear();
  Run().m_NumLeaderboardSuccess = 0;
  Run().m_NumLeaderboardError = 0;
  Run().MaxLeaderboardEntries = 20;
  Run().AreLeaderboardsLoaded = false;
  Run().LeaderboardData.reset();
  Run().OwnLeaderboardEntry.reset();
}

void PlayfabServiceManager::Poll() {
  if (Run().client_) Run().client_->Poll();
}

std::size_t PlayfabServiceManager::Pending() {
  return Run().client_ ? Run().client_->Pending() : 0;
}

bool PlayfabServiceManager::Flush(double seconds) {
  // A steady clock keeps the wait right when the system time is changed. The deadline is tested
  // after a poll, so even a wait of 0 seconds delivers the answers that are ready.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Run().client_ && Run().client_->Pending() > 0) {
    Run().client_->Poll();
    if (Run().client_->Pending() == 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Yields the processor between polls; the wait can therefore run past the deadline by about
    // one such pause plus the time the callbacks take.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void PlayfabServiceManager::Login(Action successCallback, Action failedCallback) {
  if (!Run().client_) {
    // Playing offline by choice is no failure worth an error line.
    kx::log::Info("Login skipped: no backend server is configured");
    Call(failedCallback);
    return;
  }
  Run().client_->Login(Run().installId_,
                       [success = std::move(successCallback), failed = std::move(failedCallback)](
                           const BackendResult<BackendSession>& r) {
                         if (!r.Ok()) {
                           kx::log::Error("Login failed. " + r.error.Report());
                           Call(failed);
                           return;
                         }
                         kx::log::Info("Login completed.");
                         // The login state and the id are set before the success action, because
                         // that action may at once ask for the player's record, and GetUserData
                         // refuses an id that differs from PlayfabId.
                         Run().IsLoggedIn = true;
                         Run().PlayfabId = r.value->playerId;
                         Call(success);
                       });
}

void PlayfabServiceManager::UpdateUserData(const std::string& key, const std::string& value,
                                           Action succeeded, Action failed) {
  // Without a connection nothing was sent, so nothing failed either.
  if (!Run().client_) {
    kx::log::Info("Got error setting titleData: offline");
    return;
  }
  if (key != BackendClient::kPlayerDataKey) {
    kx::log::Info("Got error setting titleData: the game keeps only \"player_data\"");
    // Here the failure is reported inside the call itself, before any request is made, so a caller
    // must have its own state ready before calling.
    Call(failed);
    return;
  }
  Run().client_->SavePlayerData(
      value, [succeeded = std::move(succeeded),
              failed = std::move(failed)](const BackendResult<BackendDone>& r) {
        if (r.Ok()) {
          kx::log::Info("Set titleData successful");
          Call(succeeded);
        } else {
          kx::log::Info("Got error setting titleData: " + r.error.Report());
          Call(failed);
        }
      });
}

void PlayfabServiceManager::GetUserData(const std::string& playerId, const std::string& key,
                                        std::function<void(const std::string&)> callback,
                                        Action onError) {
  kx::log::Info("GetUserData id=" + playerId + " -key=" + key);
  // Shared by the refused, failed and successful paths, so the callback hears exactly one value on
  // each of them, and an empty one is simply skipped.
  auto answer = [callback = std::move(callback)](const std::string& value) {
    if (callback) callback(value);
  };
  // The server hands out the logged-in player's own record only.
  if (!Run().client_ || key != BackendClient::kPlayerDataKey || playerId != Run().PlayfabId) {
    kx::log::Info("Got error retrieving user data: not the logged-in player's record");
    Call(onError);
    answer("");
    return;
  }
  Run().client_->LoadPlayerData(
      [answer, onError = std::move(onError)](const BackendResult<std::string>& r) {
        if (!r.Ok()) {
          kx::log::Info("Got error retrieving user data: " + r.error.Report());
          // The error action runs before the empty value is delivered; a caller that marks the
          // read as failed relies on this order to know that the empty string does not mean an
          // empty record.
          Call(onError);
          answer("");
          return;
        }
        kx::log::Info("Got user data:");
        if (r.value->empty()) {
          kx::log::Info("No Player Data");
        } else {
          kx::log::Info("Ancestor: " + *r.value);
        }
        answer(*r.value);
      });
}

void PlayfabServiceManager::UpdateDisplayName(const std::string& name,
                                              std::function<void(int status)> done) {
  auto tell = [done = std::move(done)](int status) {
    if (done) done(status);
  };
  if (!Run().client_) {
    tell(0);
    return;
  }
  Run().client_->SetDisplayName(name, [name, tell](const BackendResult<BackendDone>& r) {
    if (r.Ok())
      kx::log::Info("Display name updated: " + name);
    else
      kx::log::Error("Display name not updated: " + r.error.Report());
    // Success is reported as a fixed 200, whatever the client's result carries; a failure passes
    // on the status from the error.
    tell(r.Ok() ? 200 : r.error.status);
  });
}

void PlayfabServiceManager::UpdateStatistic(const std::string& stat, int value) {
  if (!Run().client_ || stat != BackendClient::kCashBoard) {
    // The same message serves both refusals: with a client present the statistic's name was the
    // problem, otherwise the game is offline.
    kx::log::Error("User statistics not updated: " +
                   std::string(Run().client_ ? "unknown statistic " + stat : "offline"));
    return;
  }
  Run().client_->PostCash(value, [](const BackendResult<BackendRank>& r) {
    if (r.Ok())
      kx::log::Info("User statistics updated");
    else
      kx::log::Error("User statistics not updated: " + r.error.Report());
  });
}

void PlayfabServiceManager::LoadLeaderboards(const std::string& board, Action onSuccess,
                                             Action onFailed) {
  Run().m_NumLeaderboardSuccess = 0;
  Run().m_NumLeaderboardError = 0;
  // Replaces the whole map with an empty one, so the old rows are gone as soon as a new download
  // is asked for and rows fetched through GetLeaderboard must not be held across this call.
  Run().LeaderboardData.emplace();
  kx::log::Info("REQUEST LEADERBOARD : " + board);
  if (!Run().client_ || board != BackendClient::kCashBoard) {
    kx::log::Error("GetLeaderboard failed. " +
                   std::string(Run().client_ ? "unknown leaderboard " + board : "offline"));
    OnLeaderboardResult(false, onSuccess, onFailed);
    return;
  }
  Run().client_->LoadTop(
      Run().MaxLeaderboardEntries,
      [board, onSuccess = std::move(onSuccess),
       onFailed = std::move(onFailed)](const BackendResult<std::vector<BackendRank>>& r) {
        if (!r.Ok()) {
          kx::log::Error("GetLeaderboard failed. " + r.error.Report());
          OnLeaderboardResult(false, onSuccess, onFailed);
          return;
        }
        std::vector<PlayerLeaderboardEntry> rows;
        rows.reserve(r.value->size());
        // The server counts ranks from 1 and the rows from 0: rank 1 becomes Position 0, and rank
        // 20 becomes 19.
        for (const BackendRank& rank : *r.value)
          rows.push_back(
              {rank.playerId, rank.displayName, ClampedInt(rank.rank - 1), ClampedInt(rank.score)});
        // The map can have been reset by Disconnect between the request and this answer, and
        // writing through an empty optional would be undefined.
        if (!Run().LeaderboardData) Run().LeaderboardData.emplace();
        (*Run().LeaderboardData)[board] = std::move(rows);
        Run().AreLeaderboardsLoaded = true;
        kx::log::Info(fmt::format("GetLeaderboard completed: {}", board) +
                      " -count=" + std::to_string((*Run().LeaderboardData)[board].size()));
        OnLeaderboardResult(true, onSuccess, onFailed);
      });
}

const std::vector<PlayerLeaderboardEntry>& PlayfabServiceManager::GetLeaderboard(
    const std::string& board) {
  // Static, so the reference returned for a board without rows stays valid. The lookup uses find
  // rather than the index operator, which would add an empty entry and make the board look
  // downloaded.
  static const std::vector<PlayerLeaderboardEntry> kNone;
  if (!Run().LeaderboardData) return kNone;
  const auto it = Run().LeaderboardData->find(board);
  return it == Run().LeaderboardData->end() ? kNone : it->second;
}

void PlayfabServiceManager::OnLeaderboardResult(bool bSuccess, const Action& onSuccess,
                                                const Action& onFailed) {
  if (bSuccess)
    ++Run().m_NumLeaderboardSuccess;
  else
    ++Run().m_NumLeaderboardError;
  // Since LoadLeaderboards zeroes both counters, one error since the latest request is enough to
  // choose the failure action, even if a success is counted after it.
  if (Run().m_NumLeaderboardError > 0)
    Call(onFailed);
  else
    Call(onSuccess);
}

void PlayfabServiceManager::LoadOwnLeaderboardEntry(const std::string& board,
                                                    std::function<void(bool)> done) {
  auto tell = [done = std::move(done)](bool found) {
    if (done) done(found);
  };
  if (!Run().client_ || board != BackendClient::kCashBoard) {
    tell(false);
    return;
  }
  Run().client_->LoadAroundPlayer(1, [tell](const BackendResult<std::vector<BackendRank>>& r) {
    if (!r.Ok()) {
      kx::log::Info("Own leaderboard row not loaded: " + r.error.Report());
      tell(false);
      return;
    }
    // The answer is searched for the player's own id rather than trusting its first row. When the
    // id is absent, a row stored by an earlier download stays as it was and the caller hears
    // false.
    bool found = false;
    for (const BackendRank& rank : *r.value)
      if (rank.playerId == Run().PlayfabId) {
        Run().OwnLeaderboardEntry = PlayerLeaderboardEntry{
            rank.playerId, rank.displayName, ClampedInt(rank.rank - 1), ClampedInt(rank.score)};
        found = true;
      }
    tell(found);
  });
}

}  // namespace PlayfabService
