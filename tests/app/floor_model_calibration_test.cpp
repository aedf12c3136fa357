// The floor model against Bullet: the same seeds played both ways by the tapper, and what a
// player (or a designer reading the simulator) would notice compared.
//
// Tolerances, as the README states them:
//   landing time (throw to first touch, when a note turns idle): median within 0.05 s, upper
//     quartile within 0.08 s;
//   time to rest (throw to asleep, when the tapper prefers a note): median within 0.25 s;
//   notes on the floor (sampled every second): median within 25% (and 2 notes);
//   lifetime cash at 10 and 30 minutes: median over sixteen seeds within 25%; at 60 minutes
//     within 10%.
// The replays differ seed by seed (a note lands a little elsewhere, the tapper picks another
// one); the distributions must not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/bot_tapper.h"
#include "app/options.h"
#include "app/run_clock.h"
#include "app/session.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

using physics::Simulation;

struct FloorSamples {
  std::vector<double> landing;   // seconds from the throw to the first touch
  std::vector<double> resting;   // seconds from the throw to asleep
  std::vector<double> onFloor;   // notes in the wallet's list, once a second
  std::map<int, double> cashAt;  // lifetime cash at whole minutes
};

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

// One tapper game of `minutes`, watched from outside: every note's throw, first touch and
// sleep, and the cash at `cashMinutes`.
void Play(std::uint64_t seed, Simulation simulation, int minutes,
          const std::vector<int>& cashMinutes, FloorSamples& out) {
  kx::test::ScratchFolder folder("floor-model");
  RunOptions options;
  options.headless = true;
  options.seconds = minutes * 60.0;
  options.seed = seed;
  options.seedGiven = true;
  options.dataDir = folder.Path();
  options.art = RunOptions::Art::Skip;
  options.physics = simulation;
  std::string error;
  ASSERT_TRUE(StartRunClock(options, true, &error)) << error;
  {
    GameSession session(options);
    session.Start();
    engine::Engine& engine = session.engine();
    engine.input().SetScreenSize(render::kReferenceResolution);
    TapperBot bot(3.0, session.seed());

    struct Watch {
      double thrown = 0.0;
      bool landed = false;
      bool rested = false;
    };
    std::map<const Kestrix::Dollar*, Watch> watched;
    std::vector<const Kestrix::Dollar*> present;
    double nextCount = 1.0;
    std::size_t nextCash = 0;
    const auto frames = static_cast<int>(std::ceil(options.seconds / options.frameSeconds));
    for (int frame = 0; frame < frames && !engine.QuitRequested(); ++frame) {
      bot.BeforeFrame(engine);
      AdvanceRunClock(options, options.frameSeconds);
      session.StepFrame(options.frameSeconds);
      const double now = engine.time().time;
      auto* wallet = engine.FindObjectOfType<Kestrix::Wallet>(true);
      if (!wallet) continue;
      present.clear();
      for (const auto& entry : wallet->listDollars) {
        const Kestrix::Dollar* note = entry.get();
        if (!note) continue;
        present.push_back(note);
        auto [it, added] = watched.try_emplace(note, Watch{now, false, false});
        Watch& watch = it->second;
        if (!watch.landed && note->CurrentState == Kestrix::DollarState::IDLE) {
          watch.landed = true;
          out.landing.push_back(now - watch.thrown);
        }
        const physics::Rigidbody* body = note->rigid.get();
        if (watch.landed && !watch.rested && body && body->IsSleeping()) {
          watch.rested = true;
          out.resting.push_back(now - watch.thrown);
        }
      }
      // Notes that left the floor are no longer watched, so a new note at a reused address
      // starts afresh.
      std::erase_if(watched, [&](const auto& entry) {
        return std::find(present.begin(), present.end(), entry.first) == present.end();
      });
      if (now >= nextCount) {
        out.onFloor.push_back(static_cast<double>(present.size()));
        nextCount += 1.0;
      }
      // Half a frame early: the run's last frame ends a rounding short of its length.
      if (nextCash < cashMinutes.size() &&
          now + 0.5 * options.frameSeconds >= cashMinutes[nextCash] * 60.0) {
        if (auto* manager = engine.FindObjectOfType<Kestrix::KestrixManager>(true))
          out.cashAt[cashMinutes[nextCash]] = manager->playerData.totalMoney;
        ++nextCash;
      }
    }
    session.Quit();
  }
  StopRunClock(options);
}

class FloorModelCalibration : public testing::Test {
 protected:
  FloorModelCalibration() : previousFolder_(storage::DataFolder()) {}
  ~FloorModelCalibration() override {
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }

 private:
  std::filesystem::path previousFolder_;
};

// Ten minutes of six seeds each way: enough notes (a few thousand) for the floor's
// distributions.
TEST_F(FloorModelCalibration, NotesLandRestAndPileAsUnderBullet) {
  FloorSamples full, model;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Play(seed, Simulation::Full, 10, {}, full);
    Play(seed, Simulation::Model, 10, {}, model);
  }
  ASSERT_GT(full.landing.size(), 1000u);
  ASSERT_GT(model.landing.size(), 1000u);
  ASSERT_GT(model.resting.size(), 500u);
  EXPECT_NEAR(Median(model.landing), Median(full.landing), 0.05);
  EXPECT_NEAR(Quantile(model.landing, 0.75), Quantile(full.landing, 0.75), 0.08);
  EXPECT_NEAR(Median(model.resting), Median(full.resting), 0.25);
  const double floorNotes = Median(full.onFloor);
  EXPECT_NEAR(Median(model.onFloor), floorNotes, std::max(2.0, 0.25 * floorNotes));
}

// An hour of sixteen seeds each way: the cash a designer reads from the simulator. A player who
// buys every slot's notes reaches the fifth and sixth currencies within the hour, where one
// milestone more or less moves a seed's cash by a fifth: eight seeds were too few to tell the
// floor apart from that luck (1.13 against 0.99 with sixteen).
TEST_F(FloorModelCalibration, AnHourEarnsTheSameCash) {
  const std::vector<int> minutes = {10, 30, 60};
  std::map<int, std::vector<double>> full, model;
  for (std::uint64_t seed = 1; seed <= 16; ++seed) {
    FloorSamples fullRun, modelRun;
    Play(seed, Simulation::Full, 60, minutes, fullRun);
    Play(seed, Simulation::Model, 60, minutes, modelRun);
    for (int minute : minutes) {
      full[minute].push_back(fullRun.cashAt[minute]);
      model[minute].push_back(modelRun.cashAt[minute]);
    }
  }
  // Early on a seed's cash hangs on a few lucky bonuses; by the hour it has evened out.
  const std::map<int, double> tolerance = {{10, 0.25}, {30, 0.25}, {60, 0.10}};
  for (int minute : minutes) {
    const double expected = Median(full[minute]);
    ASSERT_GT(expected, 0.0) << minute << " min";
    EXPECT_NEAR(Median(model[minute]) / expected, 1.0, tolerance.at(minute)) << minute << " min";
  }
}

}  // namespace
}  // namespace kx::app
