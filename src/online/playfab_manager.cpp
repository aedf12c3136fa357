/*
 * Ties the record's cloud copy and the cash leaderboard to one object that outlives scene loads.
 * Starting it logs in, and a successful login asks for the stored record and the board; answers
 * are delivered by the poll in OnFrame or the flush in OnQuit. The flags they set decide whether a
 * save goes to the cloud or runs its fallback, and NoteRecordLoaded fixes that choice from what
 * had been downloaded at that moment.
 */
#include "online/playfab_manager.h"

#include <fmt/format.h>

#include <memory>

#include "data/load_save_data.h"
#include "online/playfab_service_manager.h"
#include "platform/log/log.h"

using PlayfabService::PlayfabServiceManager;

void PlayfabManager::OnCreate() {
  engine().KeepAcrossScenes(gameObject());
  Kestrix::LoadSaveData::UseCloudCopy(this);
}

// Withdraws only its own registration: if another object has become the cloud copy meanwhile, that
// one stays.
void PlayfabManager::OnDestroy() {
  if (Kestrix::LoadSaveData::CurrentCloudCopy() == this)
    Kestrix::LoadSaveData::UseCloudCopy(nullptr);
}

bool PlayfabManager::CloudLoggedIn() const { return PlayfabServiceManager::Run().IsLoggedIn; }

void PlayfabManager::UploadRecord(std::string json, int score, std::function<void()> fallback) {
  SavePlayerData(std::move(json), std::move(fallback));
  UpdateHighScore(score);
}

void PlayfabManager::OnStart() {
  if (PlayfabServiceManager::Run().IsLoggedIn) {
    settled_ = true;
    downloaded_ = true;
    return;
  }
  // Set before the call because Login runs the failure action at once when no server is connected;
  // set afterwards, the flag would stay true and the board would keep showing Loading.
  loginPending_ = true;
  PlayfabServiceManager::Login(
      [this] {
        loginPending_ = false;
        LoadPlayerData();
        downloadLeaderboard();
      },
      [this] {
        loginPending_ = false;
        settled_ = true;
      });
}

void PlayfabManager::OnFrame() { PlayfabServiceManager::Poll(); }

void PlayfabManager::OnQuit() {
  if (!PlayfabServiceManager::Flush(kQuitWaitSeconds))
    kx::log::Error("=== PlayfabManager - the backend did not answer before quitting");
  // A save nobody answered may never have arrived: the local file takes it too.
  if (auto fallback = std::move(unanswered_)) {
    // Emptied before the call, since a moved-from std::function has no guaranteed state.
    unanswered_ = {};
    fallback();
  }
}

void PlayfabManager::SavePlayerData(std::string dataUser, std::function<void()> fallback) {
  kx::log::Info(
      fmt::format("=== PlayfabManager - SavePlayerData ({} characters)", dataUser.size()));
  lastSavedPlayerData_ = dataUser;
  ++savedPlayerDataCount_;
  if (!cloudWritable_) {
    kx::log::Error(
        "=== PlayfabManager - the cloud copy was not seen when the record was loaded; saving "
        "locally so that neither copy is lost");
    if (fallback) fallback();
    return;
  }
  const std::uint64_t serial = ++saveSerial_;
  // Kept as a copy for OnQuit, while the failure action below owns another. With saves 1 and 2
  // both on their way, the answer to 1 finds saveSerial_ at 2 and leaves the fallback of 2 in
  // place.
  unanswered_ = fallback;
  auto answered = [this, serial] {
    if (serial == saveSerial_) unanswered_ = {};
  };
  PlayfabServiceManager::UpdateUserData("player_data", dataUser, answered,
                                        [answered, fallback = std::move(fallback)] {
                                          // Clears the kept fallback first, so a failure heard
                                          // during the quit flush does not make OnQuit run it a
                                          // second time.
                                          answered();
                                          if (fallback) fallback();
                                        });
}

void PlayfabManager::UpdateHighScore(int score) {
  kx::log::Info(
      fmt::format("=== PlayfabManager - UpdateHighScore {} = {}", leaderboard_name, score));
  lastHighScore_ = score;
  ++highScoreCount_;
  PlayfabServiceManager::UpdateStatistic(leaderboard_name, score);
}

std::vector<LeaderboardData> PlayfabManager::GetListLeaderboard() const {
  std::vector<LeaderboardData> list;
  for (const auto& row : PlayfabServiceManager::GetLeaderboard(leaderboard_name))
    list.push_back({row.Position, row.PlayFabId, row.DisplayName, row.StatValue, 0});
  return list;
}

bool PlayfabManager::HasLeaderboard() const {
  const auto& boards = PlayfabServiceManager::Run().LeaderboardData;
  return boards && boards->contains(leaderboard_name);
}

std::optional<LeaderboardData> PlayfabManager::GetOwnLeaderboardRow() const {
  const auto& own = PlayfabServiceManager::Run().OwnLeaderboardEntry;
  if (!own) return std::nullopt;
  return LeaderboardData{own->Position, own->PlayFabId, own->DisplayName, own->StatValue, 0};
}

void PlayfabManager::LoadPlayerData() {
  // GetUserData runs the error action before it hands over an empty string, so this shared flag
  // lets the value callback tell a failed read from an empty copy.
  auto failed = std::make_shared<bool>(false);
  PlayfabServiceManager::GetUserData(
      PlayfabServiceManager::Run().PlayfabId, "player_data",
      [this, failed](const std::string& value) {
        playerData = value;
        settled_ = true;
        if (*failed) return;  // what the cloud holds stays unknown
        downloaded_ = true;
        // A late answer of "no copy yet" leaves nothing in the cloud to protect.
        if (recordLoaded_ && value.empty()) cloudWritable_ = true;
      },
      [failed] { *failed = true; });
}

void PlayfabManager::RefreshLeaderboard() {
  if (!PlayfabServiceManager::Run().IsLoggedIn || boardRequests_ > 0) return;
  downloadLeaderboard();
}

void PlayfabManager::downloadLeaderboard() {
  // Counts the top rows and the own row, and is set before either request because both can answer
  // at once. It is assigned, not added to, so RefreshLeaderboard must refuse while a download is
  // still running.
  boardRequests_ = 2;
  PlayfabServiceManager::LoadLeaderboards(
      leaderboard_name,
      [this] {
        --boardRequests_;
        boardFailed_ = false;
        ++boardSerial_;
      },
      [this] {
        --boardRequests_;
        boardFailed_ = true;
      });
  PlayfabServiceManager::LoadOwnLeaderboardEntry(leaderboard_name, [this](bool found) {
    --boardRequests_;
    if (found) ++boardSerial_;
  });
}

// A failed own-row request does not lead to Failed; only the top rows decide that.
PlayfabManager::BoardState PlayfabManager::LeaderboardState() const {
  if (!PlayfabServiceManager::Run().IsLoggedIn)
    return loginPending_ ? BoardState::Loading : BoardState::Offline;
  if (boardRequests_ > 0) return BoardState::Loading;
  if (boardFailed_) return BoardState::Failed;
  return BoardState::Ready;
}

void PlayfabManager::NoteRecordLoaded() {
  recordLoaded_ = true;
  // If the record loads before the download answers, this becomes false and saves run their
  // fallback until a late, empty answer reopens the cloud.
  cloudWritable_ = downloaded_;
}
