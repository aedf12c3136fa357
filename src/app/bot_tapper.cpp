#include "app/bot_tapper.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "app/bot_targets.h"
#include "features/tab_controller.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "online/cross_promotion.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/sdk/ad_network.h"
#include "store/ads_manager.h"
#include "ui/gameplay_view.h"
#include "ui/giftbox_dialog.h"
#include "ui/noti_dialog.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"
#include "ui/welcome_back_dialog.h"

namespace kx::app {

using Kestrix::DialogType;

namespace {

// The bot's own sequence: another stream than the game's for the same run seed.
constexpr std::uint64_t kBotStream = 0x746170706572ull;     // "tapper"
constexpr std::uint64_t kAdvertStream = 0x616476657274ull;  // "advert"
constexpr double kHourSeconds = 3600.0;
// Notes slower than this (units per second) lie still enough to be hit where they are seen.
constexpr float kRestingSpeed = 0.05f;
constexpr int kNoteAttempts = 4;
// After an advert (or a press that asks for one) the dialog under it needs a moment to show
// what the advert paid; pressing its buttons meanwhile would ask twice.
constexpr double kAfterAdvertSeconds = 1.0;
// The tapper looks at the ranking once, this far into its run, for this long.
constexpr double kRankingLookAt = 30.0;
constexpr double kRankingLookSeconds = 2.0;

ui::UIButton* ShownButton(const engine::Ref<engine::GameObject>& holder) {
  engine::GameObject* object = holder.get();
  if (!object || !object->activeInHierarchy()) return nullptr;
  return object->GetComponentInChildren<ui::UIButton>();
}

// Whether a tapped note, lifting or on its way to its slot, is seen within reach of `point`:
// before the tap is routed the frame's fixed steps move it on, and it may then lie under the
// tap instead of the note aimed at. A person waits for it to pass.
bool NoteFlyingNear(const engine::Engine& engine, std::vector<Kestrix::Dollar*>& notes,
                    engine::Vec2 point) {
  const render::Camera* camera = render::Camera::MainOf(engine);
  if (!camera) return false;
  // About a note's length on screen and a frame of its flight.
  const float reach = 0.08f * engine.input().ScreenSize().y;
  // Notes on their way have left the wallet's list: every note of the scene is looked at.
  engine.FindObjectsOfType(notes);
  for (const Kestrix::Dollar* dollar : notes) {
    const Kestrix::DollarState state = dollar->CurrentState;
    if (state != Kestrix::DollarState::ONTAP && state != Kestrix::DollarState::ONDROP) continue;
    const engine::Vec3 seen = camera->WorldToScreenPoint(dollar->transform().position());
    if (seen.z > 0.0f && glm::length(engine::Vec2(seen.x, seen.y) - point) < reach) return true;
  }
  return false;
}

}  // namespace

TapperBot::TapperBot(double tapsPerSecond, std::uint64_t runSeed)
    : interval_(1.0 / tapsPerSecond),
      random_(runSeed ^ kBotStream),
      advertRandom_(runSeed ^ kAdvertStream) {
  resting_.reserve(Kestrix::Wallet::kMaxNotesOnFloor);
  landed_.reserve(Kestrix::Wallet::kMaxNotesOnFloor);
}

bool TapperBot::findScene(engine::Engine& engine) {
  // Looked up once, and again after a scene load replaced them.
  if (!manager_) manager_ = engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  if (!ui_) ui_ = engine.FindObjectOfType<Kestrix::UIManager>(true);
  if (!router_) router_ = engine.FindObjectOfType<ui::TapRouter>(true);
  return manager_ && ui_ && router_;
}

void TapperBot::BeforeFrame(engine::Engine& engine) {
  const double now = engine.time().time;
  if (sdk::Ads().Overlay()) {
    ++counts_.framesWaitingForAdverts;
    dialogsQuietUntil_ = now + kAfterAdvertSeconds;
    return;
  }
  if (spending_.Dragging()) {
    spending_.StepDrag(engine);
    if (!spending_.Dragging()) nextTap_ = now + interval_;
    return;
  }
  if (now < nextTap_ || !findScene(engine)) return;
  const std::optional<Choice> choice = choose(engine, now);
  if (!choice) return;
  if (tapSink_)
    tapSink_(engine, choice->point);
  else
    engine.input().TapAt(choice->point);
  count(choice->target);
  if (choice->target == Target::Double) {
    dialogsQuietUntil_ = now + kAfterAdvertSeconds;
    lastAdvertAt_ = now;
  }
  nextTap_ = now + interval_;
}

bool TapperBot::wantsAdvert(double now, std::optional<bool>& decision) {
  if (decision) return *decision;
  // A person who allows themselves N an hour spreads them out: one at least an hour / N
  // after the last, so no hour ever holds more than N and none come in a burst.
  const bool spaced = advertHabit_.atMostPerHour <= 0 || lastAdvertAt_ < 0.0 ||
                      now >= lastAdvertAt_ + kHourSeconds / advertHabit_.atMostPerHour;
  // Drawn even when too soon, so one opening's draw does not shift every later one.
  const bool accepts = advertRandom_.Value() < advertHabit_.acceptChance;
  decision = spaced && accepts;
  if (!*decision) ++counts_.advertsDeclined;
  return *decision;
}

std::optional<TapperBot::Choice> TapperBot::choose(engine::Engine& engine, double now) {
  bool dialogOpen = false;
  if (std::optional<Choice> button = dialogButton(engine, now >= dialogsQuietUntil_, dialogOpen))
    return button;
  if (dialogOpen) return std::nullopt;  // wait for the dialog's next page
  if (std::optional<engine::Vec2> point =
          daily_.Choose(engine, *ui_, *manager_, tester_, now >= dialogsQuietUntil_, dialogOpen))
    return Choice{Target::Daily, *point};
  // Before spending, which takes any tab but home for one of its own errands.
  bool looking = false;
  if (!dialogOpen)
    if (std::optional<Choice> look = ranking(engine, now, looking)) return look;
  if (looking) return std::nullopt;  // reading the rows
  if (packs_) {
    bool shopping = false;
    if (std::optional<engine::Vec2> pack = packs_->Next(engine, *manager_, tester_, now, shopping))
      return Choice{Target::Spend, *pack};
    if (shopping) return std::nullopt;
  }
  if (std::optional<engine::Vec2> spend = spending_.Next(engine, *manager_, tester_, now))
    return Choice{Target::Spend, *spend};
  if (dialogOpen) return std::nullopt;
  if (std::optional<Choice> boost = booster(engine)) return boost;
  return note(engine);
}

std::optional<TapperBot::Choice> TapperBot::dialogButton(engine::Engine& engine, bool mayPress,
                                                         bool& dialogOpen) {
  Kestrix::UIManager& ui = *ui_;
  auto tap = [&](ui::UIButton* button, Target target) -> std::optional<Choice> {
    if (!button || !mayPress) return std::nullopt;
    if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *button, tester_))
      return Choice{target, *point};
    return std::nullopt;
  };

  // The other games' overlay lies over every dialog: closed first, its page left alone.
  if (auto* promotion = engine.FindObjectOfType<VantorGamePackage::CrossPromotion>(true);
      promotion && promotion->IsShown()) {
    dialogOpen = true;
    return tap(promotion->closeButton.get(), Target::ClosePromotion);
  }
  // The notification lies over the reward dialog that may have opened it: first.
  if (auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(DialogType::Noti);
      noti && noti->IsShown()) {
    dialogOpen = true;
    return tap(noti->cancelButton.get(), Target::CloseNotification);
  }
  auto* reward = ui.GetDialogComponent<Kestrix::RewardDialog>(DialogType::Reward);
  if (!reward || !reward->IsShown()) rewardAdvert_.reset();  // the next opening decides anew
  if (reward && reward->IsShown()) {
    dialogOpen = true;
    if (mayPress && ShownButton(reward->doubleButton) &&
        VantorGamePackage::AdsManager::Instance().IsRewardVideoLoaded() &&
        wantsAdvert(engine.time().time, rewardAdvert_))
      if (auto choice = tap(ShownButton(reward->doubleButton), Target::Double)) return choice;
    if (auto choice = tap(ShownButton(reward->claimButton), Target::Claim)) return choice;
    if (auto choice = tap(ShownButton(reward->noThanksButton), Target::Decline)) return choice;
    // Out of reach while a spending dialog lies over it (the starter-pack offer that a plain
    // claim's interstitial brings): that one is closed first, below.
  }
  // Welcome back: doubled when an advert is ready and the habit says yes, as the reward dialog.
  auto* welcome = ui.GetDialogComponent<Kestrix::WelcomeBackDialog>(DialogType::WelcomeBack);
  if (!welcome || !welcome->IsShown()) welcomeAdvert_.reset();
  if (welcome && welcome->IsShown()) {
    dialogOpen = true;
    if (mayPress && ShownButton(welcome->doubleButton) &&
        VantorGamePackage::AdsManager::Instance().IsRewardVideoLoaded() &&
        wantsAdvert(engine.time().time, welcomeAdvert_))
      if (auto choice = tap(ShownButton(welcome->doubleButton), Target::Double)) return choice;
    return tap(ShownButton(welcome->collectButton), Target::Claim);
  }
  if (auto* box = ui.GetDialogComponent<Kestrix::GiftBoxDialog>(DialogType::Giftbox);
      box && box->IsShown()) {
    dialogOpen = true;
    if (auto choice = tap(ShownButton(box->claimBtn), Target::OpenGiftBox)) return choice;
    // Its claim is out of reach while a spending dialog lies over the box (the starter-pack
    // offer a shortfall of rubies brings): that one is closed first, below.
  }
  if (packs_)
    if (std::optional<engine::Vec2> point =
            packs_->SheetButton(engine, tester_, mayPress, dialogOpen))
      return Choice{Target::Spend, *point};
  if (std::optional<engine::Vec2> point =
          spending_.DialogButton(engine, ui, tester_, mayPress, dialogOpen))
    return Choice{Target::Spend, *point};
  return std::nullopt;
}

std::optional<TapperBot::Choice> TapperBot::ranking(engine::Engine& engine, double now,
                                                    bool& looking) {
  if (!tabs_) tabs_ = engine.FindObjectOfType<CustomUtils::TabController>(true);
  CustomUtils::TabController* tabs = tabs_.get();
  if (!tabs) return std::nullopt;
  auto tabButton = [&](CustomUtils::TabType type) -> ui::UIButton* {
    for (const auto& entry : tabs->listTabButton)
      if (CustomUtils::TabButton* tab = entry.get(); tab && tab->tabType == type)
        return tab->button.get();
    return nullptr;
  };
  ui::UIButton* button = nullptr;
  Target target = Target::OpenRanking;
  if (tabs->currentTabType == CustomUtils::TabType::RANKING) {
    if (rankingOpenedAt_ < 0.0) return std::nullopt;  // not opened by the bot: not its look
    looking = true;
    if (now < rankingOpenedAt_ + kRankingLookSeconds) return std::nullopt;
    button = tabButton(CustomUtils::TabType::HOME);
    target = Target::CloseRanking;
  } else if (rankingOpenedAt_ < 0.0 && now >= kRankingLookAt &&
             tabs->currentTabType == CustomUtils::TabType::HOME) {
    button = tabButton(CustomUtils::TabType::RANKING);
  }
  if (!button) return std::nullopt;
  if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *button, tester_)) {
    if (target == Target::OpenRanking) rankingOpenedAt_ = now;
    return Choice{target, *point};
  }
  return std::nullopt;
}

std::optional<TapperBot::Choice> TapperBot::booster(engine::Engine& engine) {
  const Kestrix::KestrixManager& manager = *manager_;
  if (!manager.IsRecordLoaded() || manager.CurrentState != Kestrix::GameState::GAMEPLAY)
    return std::nullopt;
  if (manager.IsRobotTime || manager.IsGoldTime) return std::nullopt;
  const Kestrix::GamePlayView* hud = manager.gameplayView.get();
  if (!hud) return std::nullopt;
  auto tap = [&](ui::UIButton* button, Target target) -> std::optional<Choice> {
    if (!button) return std::nullopt;
    if (std::optional<engine::Vec2> point = ButtonTapPoint(engine, *button, tester_))
      return Choice{target, *point};
    return std::nullopt;
  };
  if (manager.playerData.robotNum > 0)
    if (auto choice = tap(hud->robotButton.get(), Target::Robot)) return choice;
  if (manager.playerData.goldNum > 0) return tap(hud->goldTimeButton.get(), Target::GoldTime);
  return std::nullopt;
}

std::optional<TapperBot::Choice> TapperBot::note(engine::Engine& engine) {
  const Kestrix::Wallet* wallet = manager_->wallet.get();
  if (!wallet) return std::nullopt;
  // The robot hand sorts the floor for it meanwhile; a tap on a note it reserves in the same
  // step would reach nothing.
  if (manager_->IsRobotTime) return std::nullopt;
  resting_.clear();
  landed_.clear();
  for (const engine::Ref<Kestrix::Dollar>& entry : wallet->listDollars) {
    const Kestrix::Dollar* dollar = entry.get();
    if (!dollar || dollar->CurrentState != Kestrix::DollarState::IDLE) continue;
    const physics::Rigidbody* body = dollar->rigid.get();
    const bool still = !body || glm::length(body->velocity()) < kRestingSpeed;
    (still ? resting_ : landed_).push_back(dollar);
  }
  std::vector<const Kestrix::Dollar*>& pool = resting_.empty() ? landed_ : resting_;
  for (int attempt = 0; attempt < kNoteAttempts && !pool.empty(); ++attempt) {
    const auto index = static_cast<std::size_t>(random_.Range(0, static_cast<int>(pool.size())));
    if (std::optional<engine::Vec2> point = NoteTapPoint(engine, *pool[index], *router_, tester_))
      if (!NoteFlyingNear(engine, flying_, *point)) return Choice{Target::Note, *point};
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  }
  return std::nullopt;
}

void TapperBot::count(Target target) {
  ++counts_.taps;
  switch (target) {
    case Target::Note: ++counts_.tapsOnNotes; break;
    case Target::Double: ++counts_.doubles; break;
    case Target::Claim: ++counts_.claims; break;
    case Target::Decline: ++counts_.declines; break;
    case Target::CloseNotification: ++counts_.notificationsClosed; break;
    case Target::OpenGiftBox: ++counts_.giftBoxesOpened; break;
    case Target::Robot: ++counts_.robotHands; break;
    case Target::GoldTime: ++counts_.goldTimes; break;
    case Target::ClosePromotion: ++counts_.promotionsClosed; break;
    case Target::Daily: break;  // the daily round counts its own
    case Target::Spend: break;  // counted by the spending part itself
    case Target::OpenRanking: ++counts_.rankingsViewed; break;
    case Target::CloseRanking: break;
  }
}

nlohmann::ordered_json TapperBot::Report() const {
  nlohmann::ordered_json report{{"name", "tapper"}, {"tapsPerSecond", 1.0 / interval_}};
  nlohmann::ordered_json counts;
  to_json(counts, counts_);
  report.update(counts);
  report["advertAcceptChance"] = advertHabit_.acceptChance;
  report["advertsAtMostPerHour"] = advertHabit_.atMostPerHour;
  report["daily"] = daily_.Report();
  report["spending"] = spending_.Report();
  if (packs_) report["packs"] = packs_->Report();
  return report;
}

}  // namespace kx::app
