#include "features/badges.h"

#include <array>

#include "device/sounds.h"
#include "features/daily_login_manager.h"
#include "features/daily_queries.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "platform/context/game_context.h"
#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "store/ads_manager.h"

namespace CustomUtils {

namespace {

// The current game's (game_context.h): its counts read its own scene.
struct CountSources {
  std::array<BadgeCounting::CountSource, 6> sources;
};

std::array<BadgeCounting::CountSource, 6>& Sources() {
  return kx::context::Current().Get<CountSources>().sources;
}

void SetCount(const kx::engine::Ref<kx::ui::UIText>& text, const char* value) {
  if (kx::ui::UIText* t = text.get(); t && t->text != value) t->text = value;
}

void SetCount(const kx::engine::Ref<kx::ui::UIText>& text, int value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  SetCount(text, digits);
}

void Show(const kx::engine::Ref<kx::engine::GameObject>& object, bool on) {
  if (kx::engine::GameObject* o = object.get(); o && o->activeSelf() != on) o->SetActive(on);
}

// Adds the frame's time; true when the schedule is reached (the counter starts again).
bool Due(float& counter, float schedule, float seconds) {
  counter += seconds;
  if (counter < schedule) return false;
  counter = 0.0f;
  return true;
}

}  // namespace

// --- badges -------------------------------------------------------------------------------

void BadgeCounting::SetCountSource(BadgeCountingType type, CountSource source) {
  const auto index = static_cast<std::size_t>(type);
  if (index < Sources().size()) Sources()[index] = std::move(source);
}

void BadgeCounting::OnStart() { Show(content, false); }

void BadgeCounting::OnFrame() {
  if (Due(counter, schedule, engine().time().deltaTime)) Refresh();
}

void BadgeCounting::Refresh() {
  const auto index = static_cast<std::size_t>(countingType);
  if (index < Sources().size() && Sources()[index]) {
    const int n = Sources()[index]();
    Show(content, n > 0);
    SetCount(txtCount, n);
    return;
  }
  Kestrix::KestrixManager& manager = Kestrix::KestrixManager::Instance();
  switch (countingType) {
    case BadgeCountingType::FreeItemInShow: {
      // The manager's flag first: the first check ever stores today's date, so without it the
      // first day's ruby would look claimed to whichever of badge and button looked second.
      // Otherwise the stored date is read again only when the calendar day has changed (the
      // answer cannot change within a day but by a claim, which clears the flag), so a badge
      // on screen reads no setting twice a second.
      bool free = manager.FreeCurrencyInShop == 1;
      if (!free) {
        const kx::device::CalendarDate today = kx::device::DateOf(kx::device::LocalNow());
        if (!checkedDay_ || !(*checkedDay_ == today)) {
          free = manager.IsFreeRubyInShop();
          checkedDay_ = today;
        }
      }
      Show(content, free);
      SetCount(txtCount, free ? "1" : "0");
      break;
    }
    case BadgeCountingType::NewUpgrade: {
      const int n = manager.TotalSlotValidUpgrade;
      Show(content, n > 0);
      SetCount(txtCount, n);
      break;
    }
    case BadgeCountingType::GroupMonFunctions: {
      // The more menu's button: anything waiting behind it (a login day, a play-time reward,
      // a free spin, the missions' reward), and hidden again once all of it is taken.
      const Kestrix::DailyLoginManager& daily = Kestrix::DailyLoginManager::Instance();
      int waiting = 0;
      if (daily.notiDailyLoginRewardReady) ++waiting;
      if (daily.notiOnlineRewardReady) ++waiting;
      if (Kestrix::daily_queries::IsFreeSpinAvailable(manager)) ++waiting;
      if (Kestrix::daily_queries::IsMissionRewardAvailable(engine(), manager)) ++waiting;
      Show(content, waiting > 0);
      SetCount(txtCount, "!");
      break;
    }
    case BadgeCountingType::DoableDailyLogin: {
      const Kestrix::DailyLoginManager& daily = Kestrix::DailyLoginManager::Instance();
      Show(content, daily.notiDailyLoginRewardReady || daily.notiOnlineRewardReady);
      SetCount(txtCount, "!");
      break;
    }
    case BadgeCountingType::DoableSpin: {
      Show(content, Kestrix::daily_queries::IsFreeSpinAvailable(manager));
      SetCount(txtCount, "!");
      break;
    }
    case BadgeCountingType::NewRanking: break;
  }
}

void UpgradeCounting::OnFrame() {
  if (!Due(counter, schedule, engine().time().deltaTime)) return;
  Show(goContent, Kestrix::KestrixManager::Instance().TotalSlotValidUpgrade > 0);
}

// --- the ruby count ----------------------------------------------------------------------

void RubyTopBar::OnStart() {
  binding_.Bind(button.get(), [this] { PressOpenShopRuby(); });
}

void RubyTopBar::OnFrame() {
  if (Due(counter, schedule, engine().time().deltaTime)) Refresh();
}

void RubyTopBar::Refresh() {
  const Kestrix::KestrixManager& manager = Kestrix::KestrixManager::Instance();
  if (!manager.IsRecordLoaded()) return;
  const int rubies = manager.playerData.currentRuby;
  if (rubies == shown_) return;
  shown_ = rubies;
  SetCount(txtAmount, rubies);
}

void RubyTopBar::PressOpenShopRuby() {
  Kestrix::sound::Tap();
  TabController::Instance().ForceOpenShop(true);
}

void ShopScrollHelper::ForceRubyZone() {
  if (kx::ui::UIScrollView* list = content.get()) list->ScrollTo(fixedPosRuby);
}

// --- the daily reward button -------------------------------------------------------------

void DailyRewardButton::OnStart() {
  binding_.Bind(button.get(), [this] { PressClaim(); });
  CheckAvailability();
}

void DailyRewardButton::CheckAvailability() {
  auto& settings = kx::storage::Settings();
  Kestrix::KestrixManager& manager = Kestrix::KestrixManager::Instance();
  const std::string stored = settings.GetString(savedKey, "");
  const kx::device::SystemTime now = kx::device::LocalNow();
  isValidFree = false;
  if (stored.empty()) {
    isValidFree = true;
    manager.FreeCurrencyInShop = 1;
    settings.SetString(savedKey, kx::device::OleDateToText(kx::device::ToOleDate(now)));
    settings.Flush();
  } else if (const std::optional<double> date = kx::device::OleDateFromText(stored)) {
    if (kx::device::DateOf(kx::device::FromOleDate(*date)) < kx::device::DateOf(now)) {
      isValidFree = true;
      manager.FreeCurrencyInShop = 1;
    }
  } else {
    // Only this game writes the key; a text that is not a date counts as an old claim.
    kx::log::Error(savedKey + " is not a date: " + stored);
    isValidFree = true;
    manager.FreeCurrencyInShop = 1;
  }
  // A free ruby the badge already found waiting (its first check stored today's date).
  if (manager.FreeCurrencyInShop == 1) isValidFree = true;
  updateView();
}

void DailyRewardButton::PressClaim() {
  Kestrix::sound::Tap();
  if (isValidFree) {
    auto& settings = kx::storage::Settings();
    settings.SetString(savedKey,
                       kx::device::OleDateToText(kx::device::ToOleDate(kx::device::LocalNow())));
    settings.Flush();
    isValidFree = false;
    Kestrix::KestrixManager::Instance().FreeCurrencyInShop = 0;
    grant(true);
  } else {
    VantorGamePackage::AdsManager& ads = VantorGamePackage::AdsManager::Instance();
    if (!ads.IsRewardVideoLoaded()) {
      Kestrix::KestrixManager::Instance().ShowAdsNotAvailableDialog();
    } else {
      kx::engine::Ref<DailyRewardButton> self(this);
      ads.ShowRewardVideo(
          [self](bool success) {
            if (DailyRewardButton* b = self.get()) b->grant(success);
          },
          VantorGamePackage::AdsPlacement::NONE);
    }
  }
  updateView();
}

void DailyRewardButton::grant(bool success) {
  if (!success || dailyRewardType != DailyRewardType::Ruby) return;
  Kestrix::KestrixManager& manager = Kestrix::KestrixManager::Instance();
  manager.ledger().GrantRubies(amount);
}

void DailyRewardButton::updateView() {
  Show(goFree, isValidFree);
  Show(goClaimRW, !isValidFree);
}

}  // namespace CustomUtils
