// PlayfabServiceManager: the game's calls to its backend server, their results turned into
// plain success and failure actions, the login state and the downloaded leaderboards.
//
// Lifecycle: a run connects once (Connect, with the server's address and key and the install
// id; no address means offline for the run) and disconnects when it ends (Disconnect, which
// also resets every field below, so the next run in the same process starts logged out). The
// connection and the fields are the current game's (platform/context/game_context.h).
// PlayfabManager polls once a frame: every callback below runs inside Poll, on the main
// thread, never inside the call that asked. A frame never waits for the network.
//
// Offline, a refused login, a dead or slow server: the calls report failure through their
// actions (an empty string for a read) and the game plays on with its local save.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/backend_client.h"

namespace PlayfabService {

// One downloaded leaderboard row, best first.
struct PlayerLeaderboardEntry {
  std::string PlayFabId;    // the backend's id of the player
  std::string DisplayName;  // the name the player chose for the boards ("" for none)
  int Position = 0;         // 0 for the top player
  int StatValue = 0;        // cash, whole units
};

class PlayfabServiceManager {
 public:
  PlayfabServiceManager() = delete;

  // --- the run's connection ------------------------------------------------------------
  // `settings` empty: offline for the run (every login fails at once).
  static void Connect(std::optional<kx::sdk::BackendSettings> settings, std::string installId);
  // Drops the connection (requests not finished are cut) and resets every field.
  static void Disconnect();
  // Runs the callbacks of finished requests. Main thread, once a frame.
  static void Poll();
  // Waits up to `seconds` (polling) for the requests asked so far to finish; true when none
  // is left. Only for the quit path, where a short wait costs no frame.
  static bool Flush(double seconds);
  static std::size_t Pending();

  // --- state ---------------------------------------------------------------------------
  // The current game's (kept in its context, so two games in one process log in apart).
  struct RunState {
    // True once a login succeeded; never goes back to false during a run. While false the
    // player plays from the local save file alone.
    bool IsLoggedIn = false;
    std::string PlayfabId;  // the player's backend id; "" before a login
    int m_NumLeaderboardSuccess = 0;
    int m_NumLeaderboardError = 0;
    int MaxLeaderboardEntries = 20;
    bool AreLeaderboardsLoaded = false;
    // Statistic name -> rows; empty until the first LoadLeaderboards, emptied at each.
    std::optional<std::map<std::string, std::vector<PlayerLeaderboardEntry>>> LeaderboardData;
    // The logged-in player's own row, once LoadOwnLeaderboardEntry brought it.
    std::optional<PlayerLeaderboardEntry> OwnLeaderboardEntry;
    std::unique_ptr<kx::sdk::BackendClient> client_;
    std::string installId_;
  };
  static RunState& Run();

  // --- calls ---------------------------------------------------------------------------
  using Action = std::function<void()>;
  // Logs in with the install id, making the account on first contact.
  static void Login(Action successCallback, Action failedCallback);
  // Writes one user-data entry of the logged-in player; `failed` (optional) hears a failure
  // of the request (not called when no server is connected: nothing was sent).
  static void UpdateUserData(const std::string& key, const std::string& value,
                             Action succeeded = {}, Action failed = {});
  // Reads the user-data entry `key` of `playerId`; "" when missing or on failure. `onError`
  // (optional) runs first when the read failed, for a caller that must tell "none" from
  // "unknown".
  static void GetUserData(const std::string& playerId, const std::string& key,
                          std::function<void(const std::string&)> callback, Action onError = {});
  // Sets the logged-in player's display name; `done` hears the HTTP status (200 taken, 400
  // refused by the name rule, 0 no answer, or another failure), inside Poll. Offline (no
  // server connected) it hears 0 at once.
  static void UpdateDisplayName(const std::string& name, std::function<void(int status)> done);
  // Posts one statistic of the logged-in player; the result is only logged.
  static void UpdateStatistic(const std::string& stat, int value);
  // Downloads the top MaxLeaderboardEntries rows of `board`, then OnLeaderboardResult.
  static void LoadLeaderboards(const std::string& board, Action onSuccess, Action onFailed);
  // The downloaded rows of `board`; empty when it was not downloaded.
  static const std::vector<PlayerLeaderboardEntry>& GetLeaderboard(const std::string& board);
  static void OnLeaderboardResult(bool bSuccess, const Action& onSuccess, const Action& onFailed);
  // Downloads the logged-in player's own row of `board` (its rank among every player, also
  // past the top rows) into OwnLeaderboardEntry; nothing when the player has no score yet.
  // `done` (optional) hears whether the row came, once the request ended either way.
  static void LoadOwnLeaderboardEntry(const std::string& board,
                                      std::function<void(bool)> done = {});
};

}  // namespace PlayfabService
