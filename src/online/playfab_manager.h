// PlayfabManager: the scene singleton that logs the player in silently when the game starts,
// downloads the cloud copy of the record and the cash leaderboard once a run, and offers the
// save, score and leaderboard operations to the rest of the game.
//
// Created with the first scene and kept across scene loads. It polls the backend once a frame
// (results run on the main thread) and, when the game quits, waits a moment for the requests
// still on their way (the focus-loss save above all).
//
// `playerData` holds the cloud copy of the record (JSON text) as last downloaded, "" until a
// download delivered one; the loader reads it while PlayfabServiceManager::Run().IsLoggedIn.
//
// The leaderboard is downloaded after the login and again whenever the ranking page asks
// (RefreshLeaderboard, when the player opens it); LeaderboardSerial counts the answers that
// brought rows, so the page knows when to rebuild without being called back.
//
// Nothing is lost to the network: a cloud save that fails (or is still unanswered when the
// game quits) runs the fallback its caller gave, the local save. And a cloud copy the record
// loader did not see (it arrived after the load, or its download failed) is never written
// over with a record that may be older: such saves go to the fallback instead.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "data/cloud_copy.h"

// One row of the leaderboard screen.
struct LeaderboardData {
  int index = 0;          // the row's position, 0 for the top player
  std::string playfabId;  // the row's player id
  std::string name;       // the player's display name as downloaded ("" when none was set)
  int value = 0;          // the player's cash, whole units
  int avatarId = 0;       // not filled
};

// It is the record's cloud copy (data/cloud_copy.h) from its creation to its destruction.
class PlayfabManager : public CustomUtils::SingletonBehavior<PlayfabManager>,
                       public Kestrix::CloudCopy {
 public:
  static constexpr std::string_view kTypeName = "PlayfabManager";
  // How long the quit path waits for requests still on their way, in seconds.
  static constexpr double kQuitWaitSeconds = 3.0;

  std::string playerData;                        // the cloud copy of the record, or ""
  std::string leaderboard_name = "player_cash";  // statistic holding each player's cash

  // Stores `dataUser` (the record's JSON text) as the player's cloud copy. `fallback` (the
  // local save) runs when the cloud cannot take it: the request failed, it is unanswered at
  // quit, or the cloud holds a copy the loaded record did not come from.
  void SavePlayerData(std::string dataUser, std::function<void()> fallback = {});
  // Posts the leaderboard score (the whole part of the lifetime cash).
  void UpdateHighScore(int score);
  // The downloaded rows of the cash leaderboard, best first; empty before a download.
  std::vector<LeaderboardData> GetListLeaderboard() const;
  // Whether the top rows have been downloaded (a download that failed, or is still on its
  // way, leaves none).
  bool HasLeaderboard() const;
  // The player's own row as downloaded after the login (its rank among all players), if the
  // player had a score by then.
  std::optional<LeaderboardData> GetOwnLeaderboardRow() const;
  // Asks for the player's cloud copy; the answer replaces `playerData`.
  void LoadPlayerData();

  // Downloads the top rows and the player's own row again, unless a download is on its way
  // or the player is not logged in (the login downloads them when it succeeds).
  void RefreshLeaderboard();
  enum class BoardState {
    Offline,  // no server, or the login failed: no rows this run
    Loading,  // the login or a download is on its way
    Ready,    // the last download answered with the rows
    Failed,   // the last download failed; the rows shown before (if any) stay
  };
  BoardState LeaderboardState() const;
  // Goes up each time a download answered with rows (the top rows or the own row).
  std::uint64_t LeaderboardSerial() const { return boardSerial_; }

  // The record loader tells when it loaded the record: from then on the cloud may be written
  // only when its copy had been downloaded by then.
  void NoteRecordLoaded() override;

  // --- the record's cloud copy (data/cloud_copy.h) ---------------------------------------
  bool CloudLoggedIn() const override;
  std::string CloudRecord() const override { return playerData; }
  // SavePlayerData, then UpdateHighScore.
  void UploadRecord(std::string json, int score, std::function<void()> fallback) override;
  // Whether the cloud copy's download has answered (or the login failed, or there is no
  // server): the record loader then has all it will get this run.
  bool CloudCopySettled() const { return settled_; }

  // What the two calls above were last given, and how often they were called.
  const std::string& LastSavedPlayerData() const { return lastSavedPlayerData_; }
  int SavedPlayerDataCount() const { return savedPlayerDataCount_; }
  int LastHighScore() const { return lastHighScore_; }
  int HighScoreCount() const { return highScoreCount_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnStart() override;
  void OnFrame() override;
  void OnQuit() override;

 private:
  std::string lastSavedPlayerData_;
  int savedPlayerDataCount_ = 0;
  int lastHighScore_ = 0;
  int highScoreCount_ = 0;

  bool settled_ = false;     // the download answered, or will never come
  bool downloaded_ = false;  // the download answered (with a copy or none)
  bool recordLoaded_ = false;
  bool cloudWritable_ = true;         // false: the loaded record did not see the cloud's copy
  std::uint64_t saveSerial_ = 0;      // the latest cloud save asked
  std::function<void()> unanswered_;  // the fallback of the latest save not yet answered

  void downloadLeaderboard();
  bool loginPending_ = false;
  int boardRequests_ = 0;     // leaderboard requests on their way
  bool boardFailed_ = false;  // the latest top-rows download failed
  std::uint64_t boardSerial_ = 0;
};
