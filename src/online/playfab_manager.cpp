#include "online/playfab_manager.h"

#include <fmt/format.h>

#include "platform/log/log.h"

void PlayfabManager::OnCreate() { engine().KeepAcrossScenes(gameObject()); }

void PlayfabManager::SavePlayerData(std::string dataUser) {
  kx::log::Info(fmt::format("=== PlayfabManager - SavePlayerData ({} characters)", dataUser.size()));
  lastSavedPlayerData_ = std::move(dataUser);
  ++savedPlayerDataCount_;
}

void PlayfabManager::UpdateHighScore(int score) {
  kx::log::Info(fmt::format("=== PlayfabManager - UpdateHighScore {} = {}", leaderboard_name, score));
  lastHighScore_ = score;
  ++highScoreCount_;
}
