// PlayfabManager: the scene singleton that offers the backend's cloud copy of the player record
// and the cash leaderboard score to the rest of the game.
//
// Created with the first scene and kept across scene loads. `playerData` holds the cloud copy
// of the record (JSON text) as last downloaded, "" until a download delivered one; the loader
// reads it while PlayfabService::PlayfabServiceManager::IsLoggedIn is true.
//
// Until the backend client is connected, SavePlayerData and UpdateHighScore keep what they
// were given (the last value and how many calls came) and log a line; the request to the
// service joins them with the backend client.
#pragma once

#include <string>
#include <string_view>

#include "core/singleton_behavior.h"

class PlayfabManager : public CustomUtils::SingletonBehavior<PlayfabManager> {
 public:
  static constexpr std::string_view kTypeName = "PlayfabManager";

  std::string playerData;                     // the cloud copy of the record, or ""
  std::string leaderboard_name = "player_cash";  // statistic holding each player's cash

  // Stores `dataUser` (the record's JSON text) as the player's cloud copy.
  void SavePlayerData(std::string dataUser);
  // Posts the leaderboard score (the whole part of the lifetime cash).
  void UpdateHighScore(int score);

  // What the two calls above were last given, and how often they were called.
  const std::string& LastSavedPlayerData() const { return lastSavedPlayerData_; }
  int SavedPlayerDataCount() const { return savedPlayerDataCount_; }
  int LastHighScore() const { return lastHighScore_; }
  int HighScoreCount() const { return highScoreCount_; }

 protected:
  void OnCreate() override;

 private:
  std::string lastSavedPlayerData_;
  int savedPlayerDataCount_ = 0;
  int lastHighScore_ = 0;
  int highScoreCount_ = 0;
};
