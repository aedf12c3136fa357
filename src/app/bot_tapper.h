// TapperBot: plays like a patient person at a steady pace of taps per second of game time.
//
// At each tap it looks at the screen and does the first of these that it can:
//   1. while a full-screen advert plays, nothing: it waits the advert out;
//      (the other games' overlay, when something opened it: its close button;)
//   2. the notification dialog: its OK (cancel) button;
//   3. the reward dialog: double with an advert when one is ready and its advert habit says
//      yes (decided once per opening: watched with the habit's chance, and no sooner than
//      an hour / its number an hour after the last), else claim; an offer it did not ask for (a
//      booster for an advert) it declines;
//   3b. welcome back: double the sum with an advert when one is ready and the habit says
//      yes, else collect it;
//   4. the gift box: open it once its claim button shows;
//   4b. the daily round (bot_daily.h): the more menu, the wheel's free spin, the calendar's
//      claims, the missions' withdrawal;
//   5. the ranking: its tab opened once from the floor, 30 s into the run, and the home tab
//      tapped 2 s later;
//   5b. spending (bot_spending.h): the free daily ruby, the affordable upgrades; before it,
//      for a paying player only, the shop's packs (bot_packs.h);
//   6. a booster from its stock, when the floor runs, no dialog is open and no booster runs
//      (the robot hand first, then gold time);
//   7. a note lying on the floor (one at rest if any), chosen at random, unless the robot
//      hand is sorting them.
// While its spending part drags the upgrade list it does nothing else (the drag owns the
// pointer for its frames). When there is nothing to tap it looks again the next frame;
// after a tap it waits 1 / rate seconds. After an advert, and after asking for one, it leaves the
// dialogs alone for a second, so it sees what the advert paid before it presses anything there
// again. Each tap is a screen point fed to the engine's input before the frame, checked first
// against the hit test and the router's pick (bot_targets.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/bot.h"
#include "app/bot_daily.h"
#include "app/bot_packs.h"
#include "app/bot_spending.h"
#include "platform/device/random.h"
#include "platform/storage/json_record.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/tap_router.h"

namespace CustomUtils {
class TabController;
}  // namespace CustomUtils
namespace Kestrix {
class Dollar;
class KestrixManager;
class UIManager;
}  // namespace Kestrix

namespace kx::app {

class TapperBot : public Bot {
 public:
  TapperBot(double tapsPerSecond, std::uint64_t runSeed);

  // Where the bot's taps go: by default straight into the engine's input (Input::TapAt); a
  // window test can send them as mouse clicks through the window's event queue instead.
  using TapSink = std::function<void(engine::Engine& engine, engine::Vec2 screenPoint)>;
  void SetTapSink(TapSink sink) { tapSink_ = std::move(sink); }
  // How the player takes the offers to double with an advert (the reward dialog, welcome
  // back): with `acceptChance` (0..1) at each opening, and at most `atMostPerHour` an hour of
  // game time, spread out: never sooner than an hour / atMostPerHour after the last (0: no
  // limit). A player who declines claims the plain amount. By default every offer is taken.
  struct AdvertHabit {
    double acceptChance = 1.0;
    int atMostPerHour = 0;
  };
  void SetAdvertHabit(AdvertHabit habit) { advertHabit_ = habit; }
  // A paying player also buys the shop's packs by that plan (bot_packs.h); by default the
  // tapper buys none and cancels every store sheet.
  void SetPackPlan(const PackPlan& plan) { packs_.emplace(plan); }

  void BeforeFrame(engine::Engine& engine) override;
  nlohmann::ordered_json Report() const override;

  // What the taps went to, for the report and tests.
  struct Counts {
    int taps = 0;
    int tapsOnNotes = 0;
    int doubles = 0;   // reward dialog, double with an advert
    int claims = 0;    // reward dialog, plain claim
    int declines = 0;  // reward dialog, no thanks
    int notificationsClosed = 0;
    int giftBoxesOpened = 0;
    int robotHands = 0;
    int goldTimes = 0;
    int promotionsClosed = 0;
    int rankingsViewed = 0;
    int framesWaitingForAdverts = 0;
    int advertsDeclined = 0;  // reward dialogs whose advert the habit turned down
  };
  const Counts& counts() const { return counts_; }

 private:
  enum class Target {
    Note,
    Double,
    Claim,
    Decline,
    CloseNotification,
    OpenGiftBox,
    Robot,
    GoldTime,
    ClosePromotion,
    Daily,
    Spend,
    OpenRanking,
    CloseRanking
  };
  struct Choice {
    Target target;
    engine::Vec2 point;
  };

  bool findScene(engine::Engine& engine);
  std::optional<Choice> choose(engine::Engine& engine, double now);
  // The button to press in the open dialog, if any (`mayPress` false: none yet); sets
  // `dialogOpen` when a dialog is open, pressable or not.
  std::optional<Choice> dialogButton(engine::Engine& engine, bool mayPress, bool& dialogOpen);
  // Sets `looking` while the ranking is on screen.
  std::optional<Choice> ranking(engine::Engine& engine, double now, bool& looking);
  std::optional<Choice> booster(engine::Engine& engine);
  std::optional<Choice> note(engine::Engine& engine);
  void count(Target target);
  // Whether to double the dialog now shown with an advert; `decision` keeps the answer for
  // the dialog's opening (reset by the caller when it closes).
  bool wantsAdvert(double now, std::optional<bool>& decision);

  double interval_;
  double nextTap_ = 0.0;            // game seconds
  double dialogsQuietUntil_ = 0.0;  // game seconds
  double rankingOpenedAt_ = -1.0;   // game seconds; below 0: not yet
  device::Random random_;
  ui::HitTester tester_;
  engine::Ref<Kestrix::KestrixManager> manager_;
  engine::Ref<Kestrix::UIManager> ui_;
  engine::Ref<ui::TapRouter> router_;
  engine::Ref<CustomUtils::TabController> tabs_;
  std::vector<const Kestrix::Dollar*> resting_;  // scratch: notes at rest
  std::vector<const Kestrix::Dollar*> landed_;   // scratch: idle notes still sliding
  std::vector<Kestrix::Dollar*> flying_;         // scratch: every note, for those in flight
  Counts counts_;
  DailyTapper daily_;
  BotSpending spending_;
  std::optional<BotPacks> packs_;
  TapSink tapSink_;
  AdvertHabit advertHabit_;
  device::Random advertRandom_;        // the habit's own draws: note choices stay as they were
  std::optional<bool> rewardAdvert_;   // the decision for the reward dialog's current opening
  std::optional<bool> welcomeAdvert_;  // ... and the welcome-back dialog's
  double lastAdvertAt_ = -1.0;         // game seconds of the last advert asked for; below 0: none
};

KX_JSON_RECORD(TapperBot::Counts, taps, tapsOnNotes, doubles, claims, declines, notificationsClosed,
               giftBoxesOpened, robotHands, goldTimes, promotionsClosed, rankingsViewed,
               framesWaitingForAdverts, advertsDeclined)

}  // namespace kx::app
