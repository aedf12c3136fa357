// The game's client of its backend server (kestrix-server, or any server of the same public
// game-server REST API): a silent device login, the player's cloud record, the cash score
// and the cash leaderboard.
//
// Lifecycle: make one BackendClient per run with the server's address and client key; call
// Login with the install id (the random "device_id" of the data folder, which the API treats
// as the device's credential), then the other calls in any order; call Poll once a frame.
//
// Threads: every call returns at once and only queues the request. One worker thread sends
// the queued requests in order, each bounded by the timeout; the results wait in a queue
// until Poll, which runs their callbacks on the caller's (main) thread in the order the calls
// were made. A frame never waits for the network: Poll only takes what is finished.
//
// Failures are values: each callback gets a BackendResult holding either the value or a
// BackendError (HTTP status, 0 when no answer came: offline, refused, timed out). Calls made
// before a login succeeded fail with status 401. When the server no longer takes the
// session (expired, or the server's secret changed), the worker logs in again with the same
// install id and sends the request once more, so the caller sees no difference.
//
// Destroying the client drops the results not yet polled and cuts the request in flight.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx::sdk {

struct BackendSettings {
  std::string url;            // "http://127.0.0.1:7350" or "https://..."
  std::string serverKey;      // the API's client key: identifies the game, not a secret
  double timeoutSeconds = 5;  // for connecting, and for each read and write, in seconds
  std::string caFile;         // https only: a certificate to trust besides the system's
};

struct BackendError {
  int status = 0;       // HTTP status; 0 when no answer came
  std::string message;  // the server's error text, or what went wrong on the way
  // A printable report ("HTTP 409: Storage write rejected - version check failed.").
  std::string Report() const;
};

template <typename T>
struct BackendResult {
  std::optional<T> value;  // set on success
  BackendError error;      // meaningful only when value is empty
  bool Ok() const { return value.has_value(); }
};

struct BackendDone {};  // the value of calls that answer nothing but success

struct BackendSession {
  std::string playerId;  // the backend's id of the player
  std::string username;
  bool created = false;  // true when this login made the account
};

struct BackendRank {
  std::string playerId;
  std::string username;
  std::string displayName;  // the name the player chose for others to see; "" for none
  std::int64_t score = 0;   // cash, whole units
  std::int64_t rank = 0;    // 1 for the best; equal scores share a rank
};

class BackendClient {
 public:
  // Where the game keeps what the API stores for it.
  static constexpr const char* kPlayerDataCollection = "user_data";
  static constexpr const char* kPlayerDataKey = "player_data";
  static constexpr const char* kCashBoard = "player_cash";

  template <typename T>
  using Callback = std::function<void(const BackendResult<T>&)>;

  explicit BackendClient(BackendSettings settings);
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // Logs in with the install id (10 to 128 bytes), making the account on first contact.
  void Login(std::string installId, Callback<BackendSession> done = {});
  // The player's cloud record (the JSON text exactly as saved); "" when there is none yet.
  void LoadPlayerData(Callback<std::string> done);
  // Saves the record's JSON text (a JSON object) as the cloud copy; the last save wins.
  void SavePlayerData(std::string json, Callback<BackendDone> done = {});
  // Posts the player's cash to the cash leaderboard, which keeps each player's best; answers
  // the player's record after the post.
  void PostCash(std::int64_t cash, Callback<BackendRank> done = {});
  // Sets the name other players see on the boards. The server trims it and refuses (400) a
  // name outside the rule of platform/codec/display_name.h, as this call does before sending.
  void SetDisplayName(std::string name, Callback<BackendDone> done = {});
  // The best `count` players (1 to 100), best first.
  void LoadTop(int count, Callback<std::vector<BackendRank>> done);
  // Up to `count` rows around the player, the player among them; empty before a first post.
  void LoadAroundPlayer(int count, Callback<std::vector<BackendRank>> done);

  // Main thread, once a frame: runs the callbacks of finished requests, oldest first.
  void Poll();

  // As of the last Poll: whether a login succeeded, and the player's id ("" before).
  bool IsLoggedIn() const { return !playerId_.empty(); }
  const std::string& PlayerId() const { return playerId_; }
  // Requests asked whose callbacks have not run yet.
  std::size_t Pending() const;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
  std::string playerId_;
};

}  // namespace kx::sdk
