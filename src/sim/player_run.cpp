/*
 * Plays one simulated player by stepping a headless game session frame by frame while a policy bot
 * acts on it, and records what changes in the live save record. Each frame of PlayUntil runs in a
 * fixed order: the bot acts, the run clock advances, the session steps, then the Watcher compares
 * the record with the frame before and adds events and samples to the result. openVisit and
 * closeVisit bracket one session each, all sharing one game context, and closeVisit adds the bot's
 * report to the running totals. RunPlayer drives this to the end in short stretches, and the JSON
 * functions write and read the result by column position.
 */
#include "sim/player_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "app/daily_report.h"
#include "app/play_observer.h"
#include "app/run_clock.h"
#include "app/session.h"
#include "data/configuration.h"
#include "floor/kestrix_manager.h"
#include "platform/log/log.h"
#include "platform/render/screen_fit.h"
#include "platform/sdk/purchases.h"

namespace kx::sim {

namespace {

// Indexed like RecordView::denominations, so the order has to follow the currency enum less one; a
// different order would put wrong names on the unlock and slot events.
constexpr const char* kCurrencyNames[kCurrencies] = {"USD", "JPY", "EUR", "GBP", "PHP", "KRW"};

// The record's view the events and samples are made of.
struct RecordView {
  int walletLevel = 0;
  int milestone = 0;
  std::int64_t denominations[kCurrencies] = {};
};

// Copies the watched values out so that the next frame has something to compare with. A currency
// missing from listOwn stays 0, which Frame takes as not owned.
RecordView ViewOf(const Kestrix::PlayerData& record) {
  RecordView view;
  view.walletLevel = record.speedIdx;
  view.milestone = record.currentMile;
  for (const Kestrix::OwnedNote& note : record.listOwn) {
    if (!note) continue;
    // Enum value 1 goes to index 0 and value 6 to index 5; a value of 0 gives -1 and is dropped by
    // the range check, as is anything past the last currency.
    const int index = static_cast<int>(note->currency) - 1;
    if (index >= 0 && index < kCurrencies) view.denominations[index] = note->num;
  }
  return view;
}

// Looks first at the next wallet level, then at the next denomination of each owned currency. A
// price equal to the cash counts as affordable. Without a loaded configuration only the slots are
// considered.
bool SomethingAffordable(const Kestrix::KestrixManager& manager) {
  const Kestrix::Configuration* config = Kestrix::Configuration::IfLoaded();
  const Kestrix::PlayerData& record = manager.playerData;
  const double cash = record.currentMoney;
  if (config) {
    // The sign test below matters because the cast is unsigned: a speedIdx of -1 would wrap round
    // to next = 0 and pass the size test. At the last wallet level next equals the list's size, so
    // there is nothing to buy.
    const auto next = static_cast<std::size_t>(record.speedIdx) + 1;
    if (record.speedIdx >= 0 && next < config->listWallet.size() &&
        config->listWallet[next].cost <= cash)
      return true;
  }
  for (const Kestrix::OwnedNote& note : record.listOwn) {
    // The cost is asked only where a next denomination exists, so a currency at its top does not
    // count.
    if (!note || !manager.GetNextSlotData(note->currency)) continue;
    if (manager.GetNextSlotUpgradeCost(note->currency) <= cash) return true;
  }
  return false;
}

// Follows the record frame by frame and writes down what changed. What a session counts
// from zero (its adverts, its store's receipts) is carried over from visit to visit.
class Watcher {
 public:
  // Keeps a reference, so the result must stay in place for as long as frames are watched.
  explicit Watcher(PlayerResult& result) : result_(result) {}

  // A new session: the scene's objects and the store are new; the record is the same save.
  void BeginVisit(int day) {
    // Clearing both makes Frame look them up in the new session. last_ and seen_ are kept on
    // purpose: a difference between the last frame of one visit and the first loaded frame of the
    // next still becomes an event.
    manager_ = {};
    observer_ = {};
    // The finished visit's counts are folded in before they are zeroed. With 5 adverts in the
    // first visit and 2 so far in the second, a sample shows 7.
    advertsBefore_ += adverts_;
    interstitialsBefore_ += interstitials_;
    adverts_ = interstitials_ = 0;
    // Starts past the receipts the store already holds, so that only those added during this visit
    // count as packs bought.
    receiptsSeen_ = sdk::Purchases().receipts().size();
    day_ = day;
  }

  // Answers whether it took a sample (only once the record is loaded). `now` is play time.
  bool Frame(engine::Engine& engine, double now, bool sampleDue) {
    if (!manager_) manager_ = engine.FindObjectOfType<Kestrix::KestrixManager>(true);
    if (!observer_) observer_ = engine.FindObjectOfType<app::PlayObserver>(true);
    const Kestrix::KestrixManager* manager = manager_.get();
    // Leaving here before the record is loaded loses no receipts: receiptsSeen_ has not moved, so
    // the first loaded frame picks them up.
    if (!manager || !manager->IsRecordLoaded()) return false;
    const RecordView view = ViewOf(manager->playerData);
    if (!seen_) {
      last_ = view;  // what the player starts with is no event
      seen_ = true;
    }
    // Any change of level is written as an event, but only a rise counts as a purchase.
    if (view.walletLevel != last_.walletLevel) {
      if (view.walletLevel > last_.walletLevel) ++purchases_;
      result_.events.push_back({now, "wallet", "", view.walletLevel});
    }
    if (view.milestone != last_.milestone)
      result_.events.push_back({now, "milestone", "", view.milestone});
    for (int i = 0; i < kCurrencies; ++i) {
      if (view.denominations[i] == last_.denominations[i]) continue;
      // Going from 0 to a denomination is the currency's unlock and is left out of purchases_. A
      // later change, say from 1 to 5, is a slot event and one purchase, however many steps lie
      // between the two values.
      if (last_.denominations[i] == 0) {
        result_.events.push_back({now, "unlock", kCurrencyNames[i], view.denominations[i]});
      } else {
        ++purchases_;
        result_.events.push_back({now, "slot", kCurrencyNames[i], view.denominations[i]});
      }
    }
    // Has to follow all the comparisons above, or they would find no difference.
    last_ = view;
    watchStore(now);
    // The tallies and the store are read before the sample is taken, so a sample includes what
    // happened in its own frame.
    if (const app::PlayObserver* observer = observer_.get()) {
      adverts_ = observer->tally().rewardedAdvertsShown;
      interstitials_ = observer->tally().interstitialsShown;
    }
    if (sampleDue) take(*manager, view, now);
    return sampleDue;
  }

 private:
  // Every receipt the store gave is a pack bought, at the catalogue's price.
  void watchStore(double now) {
    const sdk::PurchaseService& store = sdk::Purchases();
    // receiptsSeen_ is a cursor into the store's list, so each receipt is handled once even when
    // several arrive in one frame.
    for (; receiptsSeen_ < store.receipts().size(); ++receiptsSeen_) {
      const sdk::Receipt& receipt = store.receipts()[receiptsSeen_];
      const sdk::Product* product = store.Catalogue().Find(receipt.productId);
      // A product the catalogue does not list still counts as a pack, at a price of 0.
      const std::int64_t micros = product ? product->priceMicros : 0;
      ++packs_;
      spentMicros_ += micros;
      result_.events.push_back({now, "pack", receipt.productId, micros});
    }
  }

  // Expects the counters to be up to date for this frame; Frame calls it last for that reason.
  void take(const Kestrix::KestrixManager& manager, const RecordView& view, double now) {
    Sample sample;
    sample.seconds = now;
    sample.cash = manager.playerData.currentMoney;
    sample.earned = manager.playerData.totalMoney;
    sample.walletLevel = view.walletLevel;
    sample.milestone = view.milestone;
    for (int i = 0; i < kCurrencies; ++i) sample.denominations[i] = view.denominations[i];
    sample.robotStock = manager.playerData.robotNum;
    sample.goldStock = manager.playerData.goldNum;
    sample.robotActive = manager.IsRobotTime;
    sample.goldActive = manager.IsGoldTime;
    sample.advertsWatched = advertsBefore_ + adverts_;
    sample.interstitials = interstitialsBefore_ + interstitials_;
    sample.purchases = purchases_;
    sample.affordable = SomethingAffordable(manager);
    sample.atGame = true;
    sample.day = day_;
    sample.packs = packs_;
    // Prices are summed as whole millionths and divided only here, so rounding does not build up:
    // 1,990,000 and 4,990,000 give 6.98.
    sample.spent = static_cast<double>(spentMicros_) / 1e6;
    result_.samples.push_back(sample);
  }

  PlayerResult& result_;
  engine::Ref<Kestrix::KestrixManager> manager_;
  engine::Ref<app::PlayObserver> observer_;
  RecordView last_;
  bool seen_ = false;
  int purchases_ = 0;
  int adverts_ = 0, interstitials_ = 0;              // this visit's
  int advertsBefore_ = 0, interstitialsBefore_ = 0;  // earlier visits'
  std::size_t receiptsSeen_ = 0;
  int packs_ = 0;
  std::int64_t spentMicros_ = 0;
  int day_ = 0;
};

// A visit's session seed: the player's own for the first (a player who sits through plays
// its seed as it always did), others apart from it.
std::uint64_t VisitSeed(std::uint64_t seed, std::size_t visit) {
  // Visit 0 adds nothing, which leaves the player's seed as it is. The unsigned arithmetic wraps
  // by definition, and because the factor is odd, different visits of one player get different
  // seeds.
  return seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(visit);
}

}  // namespace

// The name is the player's identity within a folder: two specs with the same config, policy and
// seed give the same file, for example assets-idle-7.json, even if their other settings differ.
std::string PlayerFileName(const PlayerSpec& spec) {
  return fmt::format("{}-{}-{}.json", spec.config, spec.policy.name, spec.seed);
}

// Members are destroyed in reverse order, so the watcher, the bot and the session go before the
// game context they ran in. Keep `game` first.
struct PlayerGame::State {
  // The player's game state over every visit; made current by each public call.
  std::shared_ptr<context::GameContext> game = std::make_shared<context::GameContext>();
  std::vector<Visit> visits;
  std::size_t visit = 0;  // the one under way, or the next to open
  app::RunOptions options;
  std::unique_ptr<app::GameSession> session;  // while a visit is under way
  std::unique_ptr<PolicyBot> bot;
  std::unique_ptr<Watcher> watcher;
  nlohmann::ordered_json botTotals = nlohmann::ordered_json::object();
  // Play time over all visits, not the session's own time, so the sampling grid runs on from one
  // visit to the next.
  double nextSample = 0.0;
  bool gridStarted = false;
  bool quit = false;  // the game asked to quit
  int errorsBefore = 0;
  std::chrono::steady_clock::time_point wallStart;
};

// The constructor, the destructor, PlayUntil and Finish call this before touching the game, since
// the thread may have had another player's context current in the meantime.
void PlayerGame::makeCurrent() {
  if (state_->session)
    state_->session->MakeCurrent();
  else
    context::MakeCurrent(state_->game.get());
}

PlayerGame::PlayerGame(const PlayerSpec& spec) : state_(std::make_unique<State>()) {
  makeCurrent();
  result_.spec = spec;
  // Room for a sample at the start and one past the end: 7200 seconds at one every 10 reserves
  // 722. sampleSeconds must be above zero, here and for the grid in PlayUntil.
  result_.samples.reserve(static_cast<std::size_t>(spec.seconds / spec.sampleSeconds) + 2);
  // The folder is emptied so that no earlier save is picked up as this player's. These two calls
  // do not throw, while the copy of a starting save below does when it fails.
  std::error_code ignored;
  std::filesystem::remove_all(spec.dataDir, ignored);
  std::filesystem::create_directories(spec.dataDir, ignored);
  if (spec.startFrom)
    std::filesystem::copy(*spec.startFrom, spec.dataDir,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);

  State& s = *state_;
  // These options hold for the whole play; openVisit sets the length, seed, clock start and day
  // again for each visit.
  s.options.headless = true;
  s.options.seedGiven = true;
  s.options.dataDir = spec.dataDir;
  s.options.assetsDir = spec.assetsDir;
  s.options.frameSeconds = spec.frameSeconds;
  s.options.physics = spec.physics;
  s.options.art = app::RunOptions::Art::Skip;
  s.options.clockStart = kCalendarStart;
  s.visits = PlanVisits(spec.policy, spec.seconds);
  s.wallStart = std::chrono::steady_clock::now();
  s.errorsBefore = log::GameErrorCount();
  s.watcher = std::make_unique<Watcher>(result_);
  // Comes last because it uses the options, the visit plan and the watcher set up above. An
  // exception from it leaves the constructor.
  openVisit();
}

PlayerGame::~PlayerGame() {
  makeCurrent();
  if (state_->session) closeVisit();
  // The context goes with the state, current while it goes (game_context.h), then none is.
}

// Needs no session under way and a planned visit at s.visit.
void PlayerGame::openVisit() {
  State& s = *state_;
  const Visit& visit = s.visits[s.visit];
  s.options.seconds = visit.seconds;
  s.options.seed = VisitSeed(result_.spec.seed, s.visit);
  s.options.clockStart = VisitClockStart(visit);
  s.options.daysLater = visit.day;
  std::string error;
  // The clock is set from this visit's options before the session is built, so the game starts at
  // the visit's day and hour. A refusal is thrown with its reason.
  if (!app::StartRunClock(s.options, true, &error)) throw std::runtime_error(error);
  s.session = std::make_unique<app::GameSession>(s.options, s.game);
  s.session->Start();
  s.session->engine().input().SetScreenSize(render::kReferenceResolution);
  // A new bot for each visit, seeded from the session, so its choices can be replayed from the
  // player's seed.
  s.bot = std::make_unique<PolicyBot>(result_.spec.policy, s.session->seed());
  s.watcher->BeginVisit(visit.day);
}

// The order matters: the game quits first, the bot's report and the welcome-back figures are read
// while the engine still exists, and only then are the bot and the session destroyed.
void PlayerGame::closeVisit() {
  State& s = *state_;
  s.session->Quit();
  nlohmann::ordered_json visitReport = s.bot->Report();
  // What coming back paid this visit, in whole cash so the visits add up.
  const nlohmann::ordered_json welcome = app::WelcomeBackJson(s.session->engine());
  // Besides rounding (1234.6 becomes 1235), this turns the value into an integer, which
  // AddUpReports sums; a floating-point value would be replaced by the latest visit's.
  const auto whole = [](const nlohmann::ordered_json& v) {
    return static_cast<std::int64_t>(std::llround(v.get<double>()));
  };
  // The two yes-or-no values are written as 1 or 0, so over several visits they add up to a number
  // of visits.
  visitReport["welcomeBack"] = {{"offers", welcome["cashOffered"].get<double>() > 0.0 ? 1 : 0},
                                {"cashOffered", whole(welcome["cashOffered"])},
                                {"cashCollected", whole(welcome["cashCollected"])},
                                {"doubled", welcome["doubled"].get<bool>() ? 1 : 0}};
  AddUpReports(s.botTotals, visitReport);
  s.bot.reset();
  s.session.reset();
  context::MakeCurrent(s.game.get());  // the engine's going left no game current
  app::StopRunClock(s.options);
  // From here s.visit equals the number of visits closed, which Visits and Finish rely on.
  ++s.visit;
}

// The pointer is good only until the visit closes, which can happen inside PlayUntil, Finish or
// the destructor.
engine::Engine* PlayerGame::CurrentEngine() {
  return state_->session ? &state_->session->engine() : nullptr;
}

int PlayerGame::Visits() const {
  return static_cast<int>(state_->visit) + (state_->session ? 1 : 0);
}

// During a visit this is the play planned before it plus the session's own time: 12.5 seconds into
// a third visit of 300 seconds each gives 612.5. Between visits it is the planned end of the last
// one closed, so the part of a frame by which a visit overran is not carried on.
double PlayerGame::PlayedSeconds() const {
  const State& s = *state_;
  if (!s.session)
    return s.visit > 0 ? s.visits[s.visit - 1].playedBefore + s.visits[s.visit - 1].seconds : 0.0;
  return s.visits[s.visit].playedBefore + s.session->engine().time().time;
}

// A target inside a visit leaves the session open, and the next call goes on from that frame. Play
// can pass the target by part of a frame, since whole frames are stepped.
void PlayerGame::PlayUntil(double gameSeconds) {
  makeCurrent();
  State& s = *state_;
  const PlayerSpec& spec = result_.spec;
  while (!s.quit && PlayedSeconds() < gameSeconds) {
    if (!s.session) {
      if (s.visit >= s.visits.size()) return;
      openVisit();
    }
    // Refers into the session, so it must not be used once closeVisit has run in this pass of the
    // loop.
    engine::Engine& engine = s.session->engine();
    const Visit& visit = s.visits[s.visit];
    // The bot goes first so that its input is there for the frame about to be stepped, and the
    // clock moves by the same amount as the frame.
    s.bot->BeforeFrame(engine);
    app::AdvanceRunClock(s.options, spec.frameSeconds);
    s.session->StepFrame(spec.frameSeconds);
    const double now = visit.playedBefore + engine.time().time;
    // nextSample starts at 0, so a sample is due on every frame until the record loads and Frame
    // takes the first one. Watching comes before the quit check so that the last frame is recorded
    // too.
    if (s.watcher->Frame(engine, now, now >= s.nextSample)) {
      if (!s.gridStarted) s.nextSample = now;  // the grid starts when the record is loaded
      // Steps over every grid point already passed, so a long gap gives one sample and not a
      // burst. With a record loaded at 2.3 seconds and a spacing of 10, the points are 2.3, 12.3,
      // 22.3.
      s.gridStarted = true;
      while (s.nextSample <= now) s.nextSample += spec.sampleSeconds;
    }
    // A quit ends the play for good, whatever visits remain. Reaching a visit's length closes it
    // only if another follows; the last one stays open for CurrentEngine until Finish or the
    // destructor closes it.
    if (engine.QuitRequested()) {
      s.quit = true;
      closeVisit();
    } else if (engine.time().time >= visit.seconds && s.visit + 1 < s.visits.size()) {
      closeVisit();  // the player puts the game away until the next visit
    }
  }
}

// The open visit is closed first, so that its report is in the totals and it is counted in
// "visits". The result is moved out, which leaves this object with nothing more to give.
PlayerResult PlayerGame::Finish() {
  makeCurrent();
  State& s = *state_;
  if (s.session) closeVisit();
  result_.bot = s.botTotals;
  result_.bot["visits"] = s.visit;
  result_.errorLines = log::GameErrorCount() - s.errorsBefore;
  result_.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - s.wallStart).count();
  return std::move(result_);
}

PlayerResult RunPlayer(const PlayerSpec& spec, const std::function<void(double)>& progress) {
  PlayerGame game(spec);
  constexpr double kProgressSeconds = 30.0;  // of game time between two reports
  while (game.PlayedSeconds() < spec.seconds) {
    const double before = game.PlayedSeconds();
    // The last stretch is cut to the play's end: 100 seconds are played to about 30, 60, 90 and
    // then 100.
    game.PlayUntil(std::min(spec.seconds, before + kProgressSeconds));
    if (progress) progress(game.PlayedSeconds());
    // Without this check a game that has quit would keep the loop running, as PlayUntil then
    // returns at once.
    if (game.PlayedSeconds() <= before) break;  // the game asked to quit
  }
  return game.Finish();
}

// Sample and event rows are plain arrays without keys. Their order must agree with sampleColumns
// below and with the indices in PlayerFromJson, so a new column belongs at the end.
nlohmann::json ToJson(const PlayerResult& result) {
  const PlayerSpec& spec = result.spec;
  nlohmann::json samples = nlohmann::json::array();
  for (const Sample& s : result.samples) {
    nlohmann::json denominations = nlohmann::json::array();
    for (std::int64_t d : s.denominations) denominations.push_back(d);
    samples.push_back({s.seconds, s.cash, s.earned, s.walletLevel, s.milestone, denominations,
                       s.robotStock, s.goldStock, s.robotActive, s.goldActive, s.advertsWatched,
                       s.interstitials, s.purchases, s.affordable, s.atGame, s.day, s.packs,
                       s.spent});
  }
  nlohmann::json events = nlohmann::json::array();
  for (const PlayEvent& e : result.events) events.push_back({e.seconds, e.kind, e.what, e.level});
  // An absent assets folder is written as an empty string, which PlayerFromJson turns back into
  // none.
  return {{"version", 1},
          {"seed", spec.seed},
          {"policy", spec.policy.name},
          {"config", spec.config},
          {"configIndex", spec.configIndex},
          {"assets", spec.assetsDir ? spec.assetsDir->string() : std::string()},
          {"seconds", spec.seconds},
          {"sampleSeconds", spec.sampleSeconds},
          {"frameSeconds", spec.frameSeconds},
          {"wallSeconds", result.wallSeconds},
          {"errorLines", result.errorLines},
          {"bot", result.bot},
          {"sampleColumns",
           {"seconds", "cash", "earned", "walletLevel", "milestone", "denominations", "robotStock",
            "goldStock", "robotActive", "goldActive", "advertsWatched", "interstitials",
            "purchases", "affordable", "atGame", "day", "packs", "spent"}},
          {"samples", samples},
          {"events", events}};
}

// A missing key, a value of the wrong type, a short row or an unknown policy throws inside the try
// block and ends in the single catch, so the caller gets either a whole result or nothing. `error`
// may be null.
std::optional<PlayerResult> PlayerFromJson(const nlohmann::json& json, std::string* error) {
  try {
    if (json.at("version").get<int>() != 1) throw std::runtime_error("unknown version");
    PlayerResult result;
    PlayerSpec& spec = result.spec;
    spec.seed = json.at("seed").get<std::uint64_t>();
    std::string why;
    // The file holds only the policy's name; its numbers come from the policies known now, not
    // from those in force when the file was written.
    std::optional<Policy> policy = PolicyByName(json.at("policy").get<std::string>(), &why);
    if (!policy) throw std::runtime_error(why);
    spec.policy = *policy;
    spec.config = json.at("config").get<std::string>();
    spec.configIndex = json.value("configIndex", 0);  // files of a study without a comparison
    if (const std::string assets = json.at("assets").get<std::string>(); !assets.empty())
      spec.assetsDir = assets;
    spec.seconds = json.at("seconds").get<double>();
    spec.sampleSeconds = json.at("sampleSeconds").get<double>();
    spec.frameSeconds = json.at("frameSeconds").get<float>();
    result.wallSeconds = json.at("wallSeconds").get<double>();
    result.errorLines = json.at("errorLines").get<int>();
    result.bot = json.at("bot");
    for (const nlohmann::json& row : json.at("samples")) {
      Sample s;
      s.seconds = row.at(0).get<double>();
      s.cash = row.at(1).get<double>();
      s.earned = row.at(2).get<double>();
      s.walletLevel = row.at(3).get<int>();
      s.milestone = row.at(4).get<int>();
      // A row with fewer currencies than kCurrencies is refused, since at() throws; extra ones are
      // ignored.
      for (int i = 0; i < kCurrencies; ++i)
        s.denominations[i] = row.at(5).at(static_cast<std::size_t>(i)).get<std::int64_t>();
      s.robotStock = row.at(6).get<int>();
      s.goldStock = row.at(7).get<int>();
      s.robotActive = row.at(8).get<bool>();
      s.goldActive = row.at(9).get<bool>();
      s.advertsWatched = row.at(10).get<int>();
      s.interstitials = row.at(11).get<int>();
      s.purchases = row.at(12).get<int>();
      s.affordable = row.at(13).get<bool>();
      s.atGame = row.at(14).get<bool>();
      // Index 17 is the last one read here, hence more than 17 entries. Shorter rows keep the
      // defaults of zero.
      if (row.size() > 17) {  // files written before packs were watched have no such columns
        s.day = row.at(15).get<int>();
        s.packs = row.at(16).get<int>();
        s.spent = row.at(17).get<double>();
      }
      result.samples.push_back(s);
    }
    for (const nlohmann::json& row : json.at("events"))
      result.events.push_back({row.at(0).get<double>(), row.at(1).get<std::string>(),
                               row.at(2).get<std::string>(), row.at(3).get<std::int64_t>()});
    return result;
  } catch (const std::exception& e) {
    if (error) *error = std::string("not a player file of the simulator: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace kx::sim
