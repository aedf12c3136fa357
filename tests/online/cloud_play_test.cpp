// The game with a real backend server, and without one: the cloud record comes back to a
// player on an empty folder, the player sees itself ranked; offline, refused and dead servers
// leave the game on its local save with nothing lost.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/bot_targets.h"
#include "app/session.h"
#include "data/load_save_data.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "online/leaderboard_manager.h"
#include "online/leaderboard_name.h"
#include "online/playfab_manager.h"
#include "online/playfab_service_manager.h"
#include "platform/sdk/backend_client.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "support/backend_server.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

using kx::test::ScratchFolder;
using PlayfabService::PlayfabServiceManager;

constexpr float kFrame = 1.0f / 60.0f;

RunOptions OptionsFor(const std::filesystem::path& folder, std::string url, std::string key) {
  RunOptions o;
  o.headless = true;
  o.seed = 7;
  o.seedGiven = true;
  o.dataDir = folder;
  o.art = RunOptions::Art::Skip;
  o.serverUrl = std::move(url);
  o.serverKey = std::move(key);
  return o;
}

// Starts the game and lets the backend answer as a player's first seconds would (real time
// passes while the first frame's login and downloads travel), then plays past the record load.
void StartAndLoad(GameSession& session) {
  session.Start();
  session.StepFrame(kFrame);  // the first frame starts the login
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (PlayfabServiceManager::Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
    PlayfabServiceManager::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 4 * 60; ++i) session.StepFrame(kFrame);
  ASSERT_TRUE(Kestrix::KestrixManager::Instance().IsRecordLoaded());
}

// Notes landing in their slot, as tapping does.
void EarnCash(int notes) {
  auto& manager = Kestrix::KestrixManager::Instance();
  for (int i = 0; i < notes; ++i)
    manager.CollectMoney(Kestrix::DollarNoteData{Kestrix::DollarType::USD, 1}, {});
}

float SavedCash(const std::filesystem::path& folder) {
  const auto text = storage::ReadWholeFile(folder / "PlayerData.txt");
  if (!text) return -1.0f;
  const auto record = json::ParseRecord<Kestrix::PlayerData>(*text);
  return record ? record->totalMoney : -1.0f;
}

// Taps a tab of the bar where the player sees it, and plays the frame that takes the tap.
void TapTab(GameSession& session, CustomUtils::TabType type) {
  engine::Engine& engine = session.engine();
  auto* tabs = engine.FindObjectOfType<CustomUtils::TabController>(true);
  ASSERT_NE(tabs, nullptr);
  ui::HitTester tester;
  for (const auto& entry : tabs->listTabButton)
    if (entry && entry->tabType == type) {
      const std::optional<engine::Vec2> point = ButtonTapPoint(engine, *entry->button, tester);
      ASSERT_TRUE(point) << "the tab is where a finger can reach it";
      engine.input().TapAt(*point);
      session.StepFrame(kFrame);
      ASSERT_EQ(tabs->currentTabType, type);
      return;
    }
  FAIL() << "no such tab";
}

// Plays frames (real time passing, as in a window) until the backend has answered all.
void PlayUntilAnswered(GameSession& session) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  do {
    session.StepFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (PlayfabServiceManager::Pending() > 0 && std::chrono::steady_clock::now() < deadline);
  session.StepFrame(kFrame);
}

int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t size = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class CloudPlay : public testing::Test {
 protected:
  CloudPlay() : previousFolder_(storage::DataFolder()) {}
  ~CloudPlay() override {
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

 private:
  std::filesystem::path previousFolder_;
};

TEST_F(CloudPlay, ACloudRecordComesBackOnAnEmptyFolderAndThePlayerSeesItselfRanked) {
  test::BackendServer server;
  if (!server.Running()) GTEST_SKIP() << "no backend server: " << server.Problem();
  ScratchFolder first("cloud-first"), second("cloud-second");

  std::string playerId;
  float cash = 0.0f;
  {
    GameSession session(OptionsFor(first.Path(), server.Url(), test::BackendServer::kServerKey));
    StartAndLoad(session);
    ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);
    playerId = PlayfabServiceManager::Run().PlayfabId;
    EXPECT_EQ(PlayfabManager::Instance().playerData, "") << "a new player has no cloud copy yet";
    EarnCash(40);
    cash = Kestrix::KestrixManager::Instance().playerData.totalMoney;
    ASSERT_GT(cash, 0.0f);
    session.Quit();  // focus loss: the cloud save and the cash score
  }

  // The server may serve a board's first page from memory for a second (its default
  // leaderboard_cache_ms): the next run comes after that, as a player's restart would.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  // The same install on a folder that lost its save: only the install id is left.
  std::filesystem::copy_file(first.Path() / "device_id", second.Path() / "device_id");
  GameSession session(OptionsFor(second.Path(), server.Url(), test::BackendServer::kServerKey));
  StartAndLoad(session);
  EXPECT_EQ(PlayfabServiceManager::Run().PlayfabId, playerId);
  EXPECT_FLOAT_EQ(Kestrix::KestrixManager::Instance().playerData.totalMoney, cash);
  EXPECT_FLOAT_EQ(SavedCash(second.Path()), cash) << "the cloud record is kept locally too";

  const std::vector<LeaderboardData> rows = PlayfabManager::Instance().GetListLeaderboard();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].playfabId, playerId);
  EXPECT_EQ(rows[0].index, 0);
  EXPECT_EQ(rows[0].value, static_cast<int>(cash));

  // The ranking tab shows the row and fills the player's own slot.
  TapTab(session, CustomUtils::TabType::RANKING);
  auto* board = session.engine().FindObjectOfType<LeaderboardManager>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->myLeaderboardData.playfabId, playerId);
  ASSERT_TRUE(board->myRanking);
  EXPECT_EQ(board->myRanking->_index, "1");
  // Its name, never its id: the one made for this install, the same on both folders (the
  // first run told the server), on the server's row too.
  EXPECT_EQ(board->myRanking->_name, LeaderboardName::PlayerName());
  EXPECT_NE(board->myRanking->_name, playerId);
  EXPECT_EQ(rows[0].name, LeaderboardName::PlayerName());
}

// The ranking tab downloads the board each time it is opened: a score posted by another
// player since the last opening shows the next time, while the frames go on meanwhile.
TEST_F(CloudPlay, OpeningTheRankingTabAgainShowsScoresPostedSince) {
  test::BackendServer server;
  if (!server.Running()) GTEST_SKIP() << "no backend server: " << server.Problem();
  ScratchFolder folder("cloud-ranking");
  GameSession session(OptionsFor(folder.Path(), server.Url(), test::BackendServer::kServerKey));
  StartAndLoad(session);
  ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);

  TapTab(session, CustomUtils::TabType::RANKING);
  PlayUntilAnswered(session);
  auto* board = session.engine().FindObjectOfType<LeaderboardManager>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->RowsShown(), 0u) << "nobody has a score yet";
  ASSERT_TRUE(board->txtStatus && board->statusPanel);
  EXPECT_TRUE(board->statusPanel->activeInHierarchy());
  EXPECT_EQ(board->txtStatus->text, "No scores yet");

  // Another player's score, posted from another device.
  sdk::BackendClient other(
      sdk::BackendSettings{server.Url(), test::BackendServer::kServerKey, 5, ""});
  bool posted = false;
  other.Login("another-players-install-id-0001",
              [&](const sdk::BackendResult<sdk::BackendSession>& r) {
                ASSERT_TRUE(r.Ok()) << r.error.Report();
                other.PostCash(7000, [&](const sdk::BackendResult<sdk::BackendRank>& p) {
                  EXPECT_TRUE(p.Ok()) << p.error.Report();
                  posted = true;
                });
              });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!posted && std::chrono::steady_clock::now() < deadline) {
    other.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(posted);
  // Past the server's first-page cache (its default leaderboard_cache_ms).
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));

  TapTab(session, CustomUtils::TabType::HOME);
  TapTab(session, CustomUtils::TabType::RANKING);
  EXPECT_EQ(board->RowsShown(), 0u) << "the page waits for the answer without stopping the frame";
  PlayUntilAnswered(session);
  ASSERT_EQ(board->RowsShown(), 1u);
  auto* row = board->pivot->children().at(0)->GetComponent<LeaderboardItem>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->_index, "1");
  EXPECT_EQ(row->_cash, "7K");
  EXPECT_NE(row->_name, PlayfabServiceManager::Run().PlayfabId);
  EXPECT_FALSE(board->statusPanel->activeInHierarchy()) << "the message gives way to the rows";
  EXPECT_EQ(board->myRanking->_index, "-") << "the player without a score keeps the slot's text";
}

// A name typed while the server cannot be reached is the player's at once, kept, and reaches
// every player's ranking once a run reaches the server.
TEST_F(CloudPlay, ANameTypedOfflineReachesTheRankingOnceTheServerAnswers) {
  test::BackendServer server;
  if (!server.Running()) GTEST_SKIP() << "no backend server: " << server.Problem();
  ScratchFolder folder("cloud-name");
  const std::string key = test::BackendServer::kServerKey;
  {
    GameSession session(
        OptionsFor(folder.Path(), "http://127.0.0.1:" + std::to_string(ClosedPort()), "any-key"));
    StartAndLoad(session);
    ASSERT_FALSE(PlayfabServiceManager::Run().IsLoggedIn);
    TapTab(session, CustomUtils::TabType::RANKING);
    engine::Engine& engine = session.engine();
    auto* board = engine.FindObjectOfType<LeaderboardManager>();
    ASSERT_TRUE(board && board->nameField);
    EXPECT_EQ(board->nameField->text(), LeaderboardName::PlayerName()) << "the made name";
    // The player taps the name and types, as with a keyboard.
    ui::HitTester tester;
    const std::optional<engine::Vec2> point = ButtonTapPoint(engine, *board->nameField, tester);
    ASSERT_TRUE(point) << "the name field is where a finger can reach it";
    engine.input().TapAt(*point);
    session.StepFrame(kFrame);
    ASSERT_TRUE(board->nameField->IsEditing());
    for (int i = 0; i < 30; ++i) engine.input().PressEditKey(engine::Key::Backspace);
    engine.input().TypeText("Vault Queen");
    engine.input().PressEditKey(engine::Key::Enter);
    session.StepFrame(kFrame);
    EXPECT_FALSE(board->nameField->IsEditing());
    EXPECT_EQ(board->nameField->text(), "Vault Queen");
    session.Quit();
  }
  {
    GameSession session(OptionsFor(folder.Path(), server.Url(), key));
    StartAndLoad(session);
    ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);
    EXPECT_EQ(LeaderboardName::PlayerName(), "Vault Queen") << "kept in the data folder";
    EarnCash(30);
    session.Quit();  // the cash score
  }
  // Another player, who never chose a name.
  sdk::BackendClient other(sdk::BackendSettings{server.Url(), key, 5, ""});
  std::string otherId;
  bool done = false;
  other.Login(
      "another-players-install-id-0002", [&](const sdk::BackendResult<sdk::BackendSession>& r) {
        ASSERT_TRUE(r.Ok()) << r.error.Report();
        otherId = r.value->playerId;
        other.PostCash(7, [&](const sdk::BackendResult<sdk::BackendRank>&) { done = true; });
      });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    other.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(done);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // past the first-page cache

  GameSession session(OptionsFor(folder.Path(), server.Url(), key));
  StartAndLoad(session);
  TapTab(session, CustomUtils::TabType::RANKING);
  PlayUntilAnswered(session);
  auto* board = session.engine().FindObjectOfType<LeaderboardManager>();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->RowsShown(), 2u);
  const auto nameOf = [&](std::size_t row) {
    return board->pivot->children().at(row)->GetComponent<LeaderboardItem>()->_name;
  };
  EXPECT_EQ(nameOf(0), "Vault Queen");
  EXPECT_EQ(PlayfabManager::Instance().GetListLeaderboard().at(0).name, "Vault Queen")
      << "as the server sent it";
  EXPECT_EQ(nameOf(1), LeaderboardName::ShownName("", otherId));
  EXPECT_NE(nameOf(1), otherId) << "never an id";
}

// A name changed while the server is down is sent again, in the same run, once it is back.
TEST_F(CloudPlay, ANameChangedWhileTheServerIsDownReachesItWhenItIsBack) {
  test::BackendServer server;
  if (!server.Running()) GTEST_SKIP() << "no backend server: " << server.Problem();
  ScratchFolder folder("cloud-name-retry");
  const std::string key = test::BackendServer::kServerKey;
  {
    GameSession session(OptionsFor(folder.Path(), server.Url(), key));
    StartAndLoad(session);
    ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);
    PlayUntilAnswered(session);
    server.Stop();
    ASSERT_TRUE(LeaderboardName::ChooseName("Late Riser").Ok());
    PlayUntilAnswered(session);  // the server does not answer: no dialog, the game goes on
    ASSERT_TRUE(server.Start());
    // The next try comes after LeaderboardNameSync::kRetrySeconds of play.
    for (int i = 0; i < 60 * 16; ++i) session.StepFrame(kFrame);
    PlayUntilAnswered(session);
    EarnCash(10);
    session.Quit();  // the cash score, whose record carries the name
  }
  sdk::BackendClient other(sdk::BackendSettings{server.Url(), key, 5, ""});
  std::vector<sdk::BackendRank> rows;
  bool done = false;
  other.Login("another-players-install-id-0003", {});
  other.LoadTop(20, [&](const sdk::BackendResult<std::vector<sdk::BackendRank>>& r) {
    ASSERT_TRUE(r.Ok()) << r.error.Report();
    rows = *r.value;
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    other.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].displayName, "Late Riser");
}

// Whatever stands in the way of the server, the game plays on its local file.
TEST_F(CloudPlay, OfflineRefusedOrDeadServersLeaveTheLocalSaveWhole) {
  test::BackendServer server;
  struct Case {
    const char* what;
    std::string url;
    std::string key;
  };
  std::vector<Case> cases = {
      {"offline", "", ""},
      {"dead server", "http://127.0.0.1:" + std::to_string(ClosedPort()), "any-key"},
  };
  if (server.Running()) cases.push_back({"refused key", server.Url(), "not-the-server-key"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder("cloud-offline");
    float cash = 0.0f;
    {
      GameSession session(OptionsFor(folder.Path(), c.url, c.key));
      StartAndLoad(session);
      EXPECT_FALSE(PlayfabServiceManager::Run().IsLoggedIn);
      EXPECT_TRUE(PlayfabManager::Instance().GetListLeaderboard().empty());
      EarnCash(25);
      cash = Kestrix::KestrixManager::Instance().playerData.totalMoney;
      session.Quit();
    }
    EXPECT_FLOAT_EQ(SavedCash(folder.Path()), cash);
    GameSession again(OptionsFor(folder.Path(), c.url, c.key));
    StartAndLoad(again);
    EXPECT_FLOAT_EQ(Kestrix::KestrixManager::Instance().playerData.totalMoney, cash);
  }
}

// A server that dies after the login: the focus-loss save cannot reach it, so the local file
// takes the record.
TEST_F(CloudPlay, ASaveTheServerNeverTakesGoesToTheLocalFile) {
  test::BackendServer server;
  if (!server.Running()) GTEST_SKIP() << "no backend server: " << server.Problem();
  ScratchFolder folder("cloud-dies");
  float cash = 0.0f;
  {
    GameSession session(OptionsFor(folder.Path(), server.Url(), test::BackendServer::kServerKey));
    StartAndLoad(session);
    ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);
    EarnCash(30);
    cash = Kestrix::KestrixManager::Instance().playerData.totalMoney;
    server.Kill();
    session.Quit();
  }
  EXPECT_FLOAT_EQ(SavedCash(folder.Path()), cash);
}

}  // namespace
}  // namespace kx::app
