/*
 * Finds an absence, holds at most one offer for it in pending_, and shows it when the floor is
 * free. There are two sources, the record's save time, checked once after loading, and the moment
 * focus was lost; both go through findOffer. OnFrame polls for the right moment and passes the
 * offer to the dialog, whose answer comes back to collect, where the cash is credited.
 */
#include "features/welcome_back.h"

#include <fmt/format.h>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "features/tab_controller.h"
#include "floor/kestrix_manager.h"
#include "online/analytics_manager.h"
#include "platform/log/log.h"
#include "platform/sdk/ad_network.h"
#include "ui/ui_manager.h"
#include "ui/welcome_back_dialog.h"

namespace Kestrix {

// --- the component ----------------------------------------------------------------------

void WelcomeBack::OnStart() { rules_ = ReadWelcomeBackRules(); }

void WelcomeBack::OnFocus(bool hasFocus) {
  if (!hasFocus) {
    lostFocusAt_ = kx::device::UtcNow();
    return;
  }
  // A first focus without an earlier loss has no start to count from. While an offer still waits,
  // the return is ignored, so the waiting sum isn't replaced by one for a shorter absence.
  if (!lostFocusAt_ || pending_) return;
  const auto since = lostFocusAt_;
  lostFocusAt_.reset();
  findOffer(since);
}

void WelcomeBack::findOffer(std::optional<kx::device::SystemTime> since) {
  const Configuration* config = Configuration::IfLoaded();
  if (!since || !config) return;
  const double away = SecondsBetween(*since, kx::device::UtcNow());
  const PlayerData& record = KestrixManager::Instance().playerData;
  pending_ = OfferForAbsence(record, *config, rules_, away);
  if (pending_)
    kx::log::Info(fmt::format("Welcome back after {:.0f} s away: {} offered", away,
                              Configuration::formatMoney(pending_->cash)));
  else if (away < 0.0)
    kx::log::Info(
        fmt::format("The clock is {:.0f} s before the last save: no welcome-back sum", -away));
}

bool WelcomeBack::floorIsFree() const {
  const KestrixManager& manager = KestrixManager::Instance();
  if (manager.CurrentState != GameState::GAMEPLAY) return false;
  if (kx::sdk::Ads().Overlay()) return false;
  const UIManager& ui = UIManager::Instance();
  if (ui.curViewType != ViewType::GamePlay) return false;
  if (const DialogManager* dialogs = ui.dialogManager.get())
    for (const auto& root : dialogs->listDialogs)
      if (const ViewBase* view = root.get(); view && view->gameObject().activeInHierarchy())
        return false;
  if (const auto* tabs = engine().FindObjectOfType<CustomUtils::TabController>(true))
    if (tabs->currentTabType != CustomUtils::TabType::HOME) return false;
  return true;
}

void WelcomeBack::OnFrame() {
  KestrixManager& manager = KestrixManager::Instance();
  if (!manager.IsRecordLoaded()) return;
  // Set before the search, so the save time is examined once per run even if it yields no offer.
  // It has to wait for the loaded record, which the offer is worked out from.
  if (!checkedAtLoad_) {
    checkedAtLoad_ = true;
    findOffer(LoadSaveData::RecordSavedAt());
  }
  WelcomeBackDialog* shown = dialog.get();
  if (!pending_ || !shown || shown->IsShown() || !floorIsFree()) return;

  const WelcomeBackOffer offer = *pending_;
  // Cleared before the dialog opens, so a later frame can't show or tally the same offer again.
  // The local copy carries the values on.
  pending_.reset();
  tally_.secondsAway += offer.secondsAway;
  tally_.cashOffered += offer.cash;
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent("Show_WelcomeBack");
  kx::engine::Ref<WelcomeBack> self(this);
  shown->Offer(offer, [self](float cash, bool doubled) {
    if (self) self->collect(cash, doubled);
  });
}

void WelcomeBack::collect(float cash, bool doubled) {
  tally_.cashCollected += cash;
  tally_.doubled = tally_.doubled || doubled;
  // The sum and the save that moves the absence's start to now go to the disk together.
  KestrixManager::Instance().CreditClaimedCash(cash);
  VantorGamePackage::AnalyticsManager::Instance().TrackEvent(doubled ? "Claim_WelcomeBack_Double"
                                                                     : "Claim_WelcomeBack");
}

}  // namespace Kestrix
