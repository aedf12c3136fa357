// UpgradePanel: the upgrade tab's page, one row for the wallet and one for every owned
// currency's slot, each with its cash price and the same upgrade's price in rubies.
//
// The rows are rebuilt from the record each time the page is shown and after every purchase
// (loadData): old rows are destroyed, new ones made from `rowTemplate` under `pivot` (wallet
// first, then the owned currencies USD to KRW) and stacked `rowSpacing` apart from the top;
// the pivot's height follows the rows so a scroll view can carry it.
//
// Buying: a row's cash button pays its price in cash, its ruby button the ruby price
// (convertCashToRuby: 1 below 1,000 cash, else a ruby per whole thousand). Short of cash, the
// "notUpgrade" sound and the not-enough-cash dialog, whose rewarded adverts may grant the
// upgrade ("upgrade_now") or a cash top-up ("cash"); short of rubies, the starter-pack offer.
// Nothing is spent on a shortfall; the wallet at its last level and a slot at its top
// denomination buy nothing. Every purchase is saved at once.
//
// UpgradeItem: one row (see Part of the scene that authors its template). Prices show as
// "$" + formatCoin of the whole cash price (wallet) or formatCoin alone (slots); the wallet's
// affordability test uses the exact price. Its info button opens the row's dialog (the
// wallet or slot upgrade dialog).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/button_binding.h"
#include "data/configuration.h"
#include "data/economy_rules.h"
#include "data/game_records.h"
#include "data/record_ledger.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/upgrade_dialogs.h"

namespace Kestrix {

class KestrixManager;

enum class UpgradeEnum : std::int32_t { Wallet = 0, MoneySlot = 1 };

struct UpgradeItemData {
  UpgradeEnum type = UpgradeEnum::Wallet;
  std::string title;            // "WALLET" or "MONEY SLOT"
  std::string level;            // 0-based level as text
  std::string preDescription;   // wallet row: speed now
  std::string nextDescription;  // wallet row: speed at the next level
  std::string Cost;             // the price text
  int costNumber = 0;           // the cash price
  DollarType dollarType = DollarType::USD;
  bool isMax = false;  // the last level: nothing left to buy, no price shown
};

// A row's purchase: the row's currency (none for the wallet) and the ruby price (0: cash).
using UpgradePress = std::function<void(std::optional<DollarType>, int)>;

class UpgradeItem : public kx::engine::Component {
 public:
  template <typename T>
  using Ref = kx::engine::Ref<T>;

  Ref<kx::ui::UIText> txtTitle, txtLevel, txtCurLevelDesc, txtNextLevelDesc, txtNextLevelDesc_2,
      txtCost;
  Ref<kx::ui::UIImage> imgBackground, imgBackground2;
  std::string walletSprite, moneySprite;
  Ref<kx::ui::UIButton> btnUpgrade;      // cash
  Ref<kx::ui::UIButton> btnUpgradeRuby;  // rubies
  Ref<kx::ui::UIButton> btnInfo;         // opens the row's dialog
  Ref<kx::engine::GameObject> groupWallet, groupMoneySlot;
  Ref<kx::ui::UIImage> preMoneySlot, nextMoneySlot;  // authored; not changed here
  Ref<kx::ui::UIText> txtCurrentyCode;
  Ref<Note> currentNote, nextNote;
  Ref<kx::engine::GameObject> overlay;  // may be absent
  Ref<kx::engine::GameObject> readyEff;
  // Shown instead of the prices once the row is at its last level; the arrows between now and
  // next hide then. Either may be absent.
  Ref<kx::engine::GameObject> maxLabel;
  std::vector<Ref<kx::engine::GameObject>> listArrow;
  UpgradePress pressCallback;
  std::function<void(const UpgradeItemData&)> infoCallback;
  Ref<kx::anim::Animator> upgradeEff;  // state "Upgrade"
  UpgradeItemData data;
  Ref<kx::ui::UIImage> fillProgressCost, fillProgressRuby;
  Ref<kx::ui::UIText> txtRuby;
  int rubyCost = 0;

  void SetUp(const UpgradeItemData& itemData, UpgradePress callback);
  void updateUI();
  void PressUpgrade();
  void PressUpgradeByRuby();
  void PressInfo();
  void SetInteractable(bool allow);

 protected:
  void OnStart() override { updateUI(); }

 private:
  void press(int rubyPrice);
  Kestrix::ButtonBinding cashBinding_, rubyBinding_, infoBinding_;
};

class UpgradePanel : public kx::engine::Component {
 public:
  kx::engine::Prefab rowTemplate;  // carries an UpgradeItem
  kx::engine::Ref<kx::engine::GameObject> pivot;
  kx::engine::Ref<kx::ui::UIText> txtYourCash;
  float rowSpacing = 300.0f;  // reference units from one row's top to the next
  float rowTopMargin = 20.0f;
  WalletData dataNext;
  std::vector<UpgradeItemData> listUpgradeData;
  std::vector<kx::engine::Ref<UpgradeItem>> listUpgradeObject;

  void loadData();
  void upgadeWallet(std::optional<DollarType> param, int paramCost);
  void upgradeMoneySlot(std::optional<DollarType> param, int paramCost);
  void upgradeMoneySlotCallback(DollarType type, const economy::Price& price);
  // The dialog behind a row's info button.
  void openRowDialog(const UpgradeItemData& row);

 protected:
  // While shown, the page follows the record: the cash in hand and the rows' price buttons
  // (greyed or glowing) change as cash comes in, not only when the page opens.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void followCash();
  kx::engine::Ref<KestrixManager> listenedTo_;  // whose ledger the page listens to
  RecordLedger::ListenerId cashListener_ = 0;
  void walletShortfall(const std::string& choice, int rewardCash);
  void slotShortfall(const std::string& choice, DollarType currency, int rewardCash);
  void openNotEnoughCash(float cost, std::function<void(const std::string&, int)> handler);
  void afterWalletChange();
};

}  // namespace Kestrix
