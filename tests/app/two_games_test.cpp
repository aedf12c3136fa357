// Two games in one process, each with its own game context: interleaved frame by frame on one
// thread, and on two threads at once. Both play the same seed, so any state one game leaks into
// the other (a random draw, cash, a setting, a clock) shows as a difference between them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/bot_tapper.h"
#include "app/session.h"
#include "floor/kestrix_manager.h"
#include "platform/context/game_context.h"
#include "platform/device/random.h"
#include "platform/render/screen_fit.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint64_t kSeed = 11;
constexpr char kProbeKey[] = "two_games_probe";

// One game: a session with a context of its own, in its own data folder, played by a tapper.
class Game {
 public:
  explicit Game(const std::filesystem::path& folder) : folder_(folder) {}

  void Start() {
    RunOptions options;
    options.headless = true;
    options.seed = kSeed;
    options.seedGiven = true;
    options.dataDir = folder_;
    options.art = RunOptions::Art::Skip;
    session_ = std::make_unique<GameSession>(options, std::make_shared<context::GameContext>());
    session_->Start();
    session_->engine().input().SetScreenSize(render::kReferenceResolution);
    bot_ = std::make_unique<TapperBot>(3.0, session_->seed());
  }

  void Step() {
    session_->MakeCurrent();
    bot_->BeforeFrame(session_->engine());
    session_->StepFrame(kFrame);
  }

  float Draw() {
    session_->MakeCurrent();
    return device::GameRandom().Range(0.0f, 1e6f);
  }

  Kestrix::KestrixManager* Manager() {
    session_->MakeCurrent();
    auto* manager = session_->engine().FindObjectOfType<Kestrix::KestrixManager>(true);
    return manager && manager->IsRecordLoaded() ? manager : nullptr;
  }
  bool Loaded() { return Manager() != nullptr; }
  float Cash() { return Manager()->playerData.currentMoney; }

  void Earn(float cash) { Manager()->ledger().Earn(cash); }

  void SetProbe(int value) {
    session_->MakeCurrent();
    storage::Settings().SetInt(kProbeKey, value);
  }
  int Probe() {
    session_->MakeCurrent();
    return storage::Settings().GetInt(kProbeKey, -1);
  }
  std::filesystem::path DataFolder() {
    session_->MakeCurrent();
    return storage::DataFolder();
  }

  // The quit path (the record and the settings saved), then the session goes.
  void Quit() {
    session_->Quit();
    bot_.reset();
    session_.reset();
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<TapperBot> bot_;
};

// What one game's whole life showed: played, earned `extra`, set a setting, quit, came back.
struct Life {
  float cashBeforeQuit = 0.0f;
  float cashAfterReload = -1.0f;
  int probeAfterReload = -1;
  std::filesystem::path folderSeen;
};

Life PlayLife(const std::filesystem::path& folder, float extra, int probe) {
  Life life;
  Game game(folder);
  game.Start();
  life.folderSeen = game.DataFolder();
  for (int i = 0; i < 3600 || !game.Loaded(); ++i) game.Step();
  game.Earn(extra);
  game.SetProbe(probe);
  life.cashBeforeQuit = game.Cash();
  game.Quit();

  Game again(folder);
  again.Start();
  for (int i = 0; i < 600 && !again.Loaded(); ++i) again.Step();
  if (again.Loaded()) life.cashAfterReload = again.Cash();
  life.probeAfterReload = again.Probe();
  again.Quit();
  return life;
}

TEST(TwoGamesTest, InterleavedOnOneThreadEachKeepsItsOwnStreamRecordAndSettings) {
  test::ScratchFolder folderA("two-games-a"), folderB("two-games-b");
  {
    Game a(folderA.Path()), b(folderB.Path());
    a.Start();
    b.Start();
    // The same seed gives the same stream to each: drawn in turn, a shared stream would hand
    // each game the other's next number.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.Draw(), b.Draw()) << "draw " << i;
    EXPECT_EQ(a.DataFolder(), folderA.Path());
    EXPECT_EQ(b.DataFolder(), folderB.Path());

    for (int i = 0; i < 3600 || !a.Loaded() || !b.Loaded(); ++i) {
      a.Step();
      b.Step();
    }
    // The same seed played the same way: the same cash, unless one game's play reached into
    // the other's.
    ASSERT_GT(a.Cash(), 0.0f);
    EXPECT_EQ(a.Cash(), b.Cash());
    a.Earn(5000.0f);
    a.SetProbe(1);
    b.SetProbe(2);
    EXPECT_FLOAT_EQ(a.Cash() - b.Cash(), 5000.0f);
    EXPECT_EQ(a.Probe(), 1);
    EXPECT_EQ(b.Probe(), 2);
    const float cashA = a.Cash(), cashB = b.Cash();
    a.Quit();
    b.Quit();

    // Each comes back to its own record and settings.
    Game a2(folderA.Path()), b2(folderB.Path());
    a2.Start();
    b2.Start();
    for (int i = 0; i < 600 && (!a2.Loaded() || !b2.Loaded()); ++i) {
      a2.Step();
      b2.Step();
    }
    ASSERT_TRUE(a2.Loaded() && b2.Loaded());
    EXPECT_FLOAT_EQ(a2.Cash(), cashA);
    EXPECT_FLOAT_EQ(b2.Cash(), cashB);
    EXPECT_EQ(a2.Probe(), 1);
    EXPECT_EQ(b2.Probe(), 2);
    a2.Quit();
    b2.Quit();
  }
  // The process's own context saw none of it.
  EXPECT_EQ(context::CurrentOrNull(), nullptr);
  EXPECT_NE(storage::DataFolder(), folderA.Path());
  EXPECT_NE(storage::DataFolder(), folderB.Path());
}

TEST(TwoGamesTest, OnTwoThreadsAtOnceEachEarnsSavesAndReloadsItsOwnRecord) {
  test::ScratchFolder folderA("two-games-a"), folderB("two-games-b");
  Life a, b;
  std::thread first([&] { a = PlayLife(folderA.Path(), 5000.0f, 1); });
  std::thread second([&] { b = PlayLife(folderB.Path(), 0.0f, 2); });
  first.join();
  second.join();

  EXPECT_EQ(a.folderSeen, folderA.Path());
  EXPECT_EQ(b.folderSeen, folderB.Path());
  // The same seed and the same play on each thread: only the extra earning sets them apart.
  ASSERT_GT(b.cashBeforeQuit, 0.0f);
  EXPECT_FLOAT_EQ(a.cashBeforeQuit - b.cashBeforeQuit, 5000.0f);
  EXPECT_FLOAT_EQ(a.cashAfterReload, a.cashBeforeQuit);
  EXPECT_FLOAT_EQ(b.cashAfterReload, b.cashBeforeQuit);
  EXPECT_EQ(a.probeAfterReload, 1);
  EXPECT_EQ(b.probeAfterReload, 2);
}

}  // namespace
}  // namespace kx::app
