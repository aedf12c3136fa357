// The backend client's scene side against a real server: the start-up downloads, and the
// guard that keeps a cloud copy the record loader never saw from being written over.
#include "online/playfab_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "online/playfab_service_manager.h"
#include "platform/engine/engine.h"
#include "platform/sdk/backend_client.h"
#include "support/backend_server.h"

namespace {

using PlayfabService::PlayfabServiceManager;

// Frames with a short sleep each, until every request is answered.
void Settle(kx::engine::Engine& engine) {
  // The limit is real time on the steady clock, so a server that stops answering ends the wait
  // after 15 seconds and the test's own expectations report what is absent.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The frame comes before the check: a component added just now sends its requests with a frame,
  // so reading the pending count first could find 0 and return too early.
  do {
    engine.Step(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (PlayfabServiceManager::Pending() > 0 && std::chrono::steady_clock::now() < deadline);
}

class PlayfabManagerTest : public testing::Test {
 protected:
  // A skip here leaves out the test body, but TearDown still runs, so it must cope with a service
  // that was never connected.
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "no backend server: " << server_.Problem();
  }
  // The service is reached through static calls and outlives the engine of a test, so it is
  // disconnected here before the next test connects.
  void TearDown() override { PlayfabServiceManager::Disconnect(); }

  // Call this before the engine's first step, because that step sends the login.
  void Connect(const std::string& installId) {
    PlayfabServiceManager::Connect(
        kx::sdk::BackendSettings{server_.Url(), kx::test::BackendServer::kServerKey, 5, ""},
        installId);
  }
  // A cloud copy made by an earlier run of the same install.
  void StoreCloudCopy(const std::string& installId, const std::string& json) {
    // A client of its own fills the server, so the service manager under test holds nothing from
    // this and must download it.
    kx::sdk::BackendClient client({server_.Url(), kx::test::BackendServer::kServerKey, 5, ""});
    bool done = false;
    client.Login(installId, {});
    client.SavePlayerData(json, [&](const auto& r) { done = r.Ok(); });
    // The spaces at both ends let the start-up test see that the name comes back trimmed.
    client.SetDisplayName("  Early Bird ", {});
    client.PostCash(777, {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (client.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
      client.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Only the save is
    // checked here; a lost name or score shows up in the leaderboard expectations.
    ASSERT_TRUE(done);
  }

  kx::test::BackendServer server_;
};

TEST_F(PlayfabManagerTest, StartUpLogsInAndDownloadsTheCloudCopyTheTopRowsAndTheOwnRow) {
  const std::string id = "install-id-start-up-0001";
  // The fraction keeps the two sources apart: 777.5 is in the stored text, while the leaderboard's
  // 777 comes from the posted cash.
  StoreCloudCopy(id, R"({"totalMoney":777.5})");
  Connect(id);
  kx::engine::Engine engine;
  engine.CreateObject("Playfab").AddComponent<PlayfabManager>();
  Settle(engine);
  PlayfabManager& backend = PlayfabManager::Instance();
  ASSERT_TRUE(PlayfabServiceManager::Run().IsLoggedIn);
  EXPECT_TRUE(backend.CloudCopySettled());
  EXPECT_EQ(backend.playerData, R"({"totalMoney":777.5})") << "exactly the stored text";
  const auto rows = backend.GetListLeaderboard();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].index, 0);
  EXPECT_EQ(rows[0].playfabId, PlayfabServiceManager::Run().PlayfabId);
  EXPECT_EQ(rows[0].name, "Early Bird") << "the display name the server keeps, trimmed";
  EXPECT_EQ(backend.GetOwnLeaderboardRow()->name, "Early Bird");
  EXPECT_EQ(rows[0].value, 777);
  ASSERT_TRUE(backend.GetOwnLeaderboardRow());
  EXPECT_EQ(backend.GetOwnLeaderboardRow()->index, 0);
}

TEST_F(PlayfabManagerTest, ACloudCopyThatArrivesAfterTheRecordLoadedIsNotWrittenOver) {
  const std::string id = "install-id-late-copy-0002";
  StoreCloudCopy(id, R"({"totalMoney":500})");
  Connect(id);
  kx::engine::Engine engine;
  engine.CreateObject("Playfab").AddComponent<PlayfabManager>();
  engine.Step(1.0f / 60.0f);  // the login goes out...
  PlayfabManager& backend = PlayfabManager::Instance();
  // The order matters: noting the load before the login is answered makes the copy that arrives
  // later one the record never took in.
  backend.NoteRecordLoaded();  // ...and the record loads from the local file before it answers
  Settle(engine);
  EXPECT_EQ(backend.playerData, R"({"totalMoney":500})");

  int localSaves = 0;
  backend.SavePlayerData(R"({"totalMoney":3})", [&] { ++localSaves; });
  Settle(engine);
  EXPECT_EQ(localSaves, 1) << "the record goes to the local file instead";
  // playerData already held this text, so it is downloaded again to show what the server has after
  // the held-back save.
  backend.LoadPlayerData();
  Settle(engine);
  EXPECT_EQ(backend.playerData, R"({"totalMoney":500})") << "the cloud copy is whole";
}

TEST_F(PlayfabManagerTest, ASaveTheServerRefusesRunsTheFallback) {
  // No cloud copy is stored for this id and the start-up settles before the record is noted as
  // loaded, so the late-copy guard stays out of the way and the save reaches the server.
  Connect("install-id-refused-0003");
  kx::engine::Engine engine;
  engine.CreateObject("Playfab").AddComponent<PlayfabManager>();
  Settle(engine);
  PlayfabManager& backend = PlayfabManager::Instance();
  backend.NoteRecordLoaded();
  int localSaves = 0;
  backend.SavePlayerData("not a JSON object", [&] { ++localSaves; });
  Settle(engine);
  EXPECT_EQ(localSaves, 1);
  backend.SavePlayerData(R"({"totalMoney":1})", [&] { ++localSaves; });
  Settle(engine);
  EXPECT_EQ(localSaves, 1) << "a save the server took needs no fallback";
}

TEST(PlayfabManagerOffline, WithoutAServerTheLoginFailsAtOnceAndNothingIsDownloaded) {
  PlayfabServiceManager::Connect(std::nullopt, "");
  kx::engine::Engine engine;
  engine.CreateObject("Playfab").AddComponent<PlayfabManager>();
  // One frame is enough and Settle is not needed, since without settings there is no answer to
  // wait for.
  engine.Step(1.0f / 60.0f);
  PlayfabManager& backend = PlayfabManager::Instance();
  EXPECT_FALSE(PlayfabServiceManager::Run().IsLoggedIn);
  // Settled means that no copy is still to come, not that one was found.
  EXPECT_TRUE(backend.CloudCopySettled());
  EXPECT_EQ(backend.playerData, "");
  EXPECT_TRUE(backend.GetListLeaderboard().empty());
  EXPECT_FALSE(backend.GetOwnLeaderboardRow());
  PlayfabServiceManager::Disconnect();
}

}  // namespace
