/*
 * Turns the player's record into rows of upgrades and turns a tap on a row into a purchase.
 * loadData builds the rows and hands each a callback into the panel; a tap goes through press to
 * upgadeWallet or upgradeMoneySlot, which test the price, charge the ledger and end in
 * afterWalletChange, which calls loadData again. A purchase therefore destroys the row that
 * started it. A shortfall leaves this path through a dialog and comes back later through
 * walletShortfall or slotShortfall. Between rebuilds, the ledger's listener refreshes the same
 * rows as cash changes.
 */
#include "features/upgrade_panel.h"

#include <cmath>
#include <memory>

#include "device/audio_handler.h"
#include "device/sounds.h"
#include "floor/kestrix_manager.h"
#include "platform/ui/rect.h"
#include "store/shop_screens.h"
#include "ui/ui_manager.h"

namespace Kestrix {

namespace {

// Like Show and Fill below, this skips a reference that gives nothing, so a row template may leave
// parts out without breaking the refresh.
void SetText(const kx::engine::Ref<kx::ui::UIText>& text, const std::string& value) {
  if (kx::ui::UIText* t = text.get()) t->text = value;
}

void Show(const kx::engine::Ref<kx::engine::GameObject>& object, bool on) {
  if (kx::engine::GameObject* o = object.get()) o->SetActive(on);
}

void Fill(const kx::engine::Ref<kx::ui::UIImage>& image, float fraction) {
  if (kx::ui::UIImage* i = image.get()) i->SetFillAmount(fraction);
}

void PlayUpgradeSound() {
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->Play(audio->audioSettings.upgradeUI, 0.2f);
}

// The entry of `speedIdx + 1`, or nothing at the last level.
const WalletData* NextWalletLevel(const PlayerData& player) {
  // Without a configuration the answer is the same as at the last level: the wallet row shows MAX
  // and upgadeWallet buys nothing.
  const Configuration* config = Configuration::instance();
  return config ? economy::NextWalletLevel(*config, player) : nullptr;
}

}  // namespace

// --- a row ----------------------------------------------------------------------------------

void UpgradeItem::SetUp(const UpgradeItemData& itemData, UpgradePress callback) {
  // The data must be in place before updateUI runs below, since that reads everything it shows
  // from it.
  data = itemData;
  pressCallback = std::move(callback);
  // Bound now, not at the row's start: a tap in the frame that made the row still reaches it.
  cashBinding_.Bind(btnUpgrade.get(), [this] { PressUpgrade(); });
  rubyBinding_.Bind(btnUpgradeRuby.get(), [this] { PressUpgradeByRuby(); });
  infoBinding_.Bind(btnInfo.get(), [this] { PressInfo(); });
  updateUI();
}

// Runs many times on one row: from SetUp, from OnStart and on each cash change. Whatever one pass
// hides, a later pass must be able to show again, so each visibility is set both ways.
void UpgradeItem::updateUI() {
  const bool wallet = data.type == UpgradeEnum::Wallet;
  SetText(txtTitle, data.title);
  SetText(txtLevel, "Level " + data.level);
  SetText(txtCurLevelDesc, data.preDescription);
  SetText(txtNextLevelDesc, data.nextDescription);
  SetText(txtNextLevelDesc_2, data.nextDescription);
  SetText(txtCost, data.Cost);

  KestrixManager& manager = KestrixManager::Instance();
  const PlayerData& player = manager.playerData;
  // Kept in the field because PressUpgradeByRuby later sends it as the price, so the tap charges
  // the figure on show. The conversion gives at least 1, which also keeps the division for the bar
  // below from dividing by zero: 2 rubies in hand against a cost of 5,000 cash is 2 / 5, a bar at
  // 0.4.
  rubyCost = KestrixManager::convertCashToRuby(data.costNumber);
  SetText(txtRuby, std::to_string(rubyCost));
  Fill(fillProgressRuby, static_cast<float>(player.currentRuby) / static_cast<float>(rubyCost));

  // A slot's row shows its own currency's sign; the cash picture only when none is authored.
  std::string picture = wallet ? walletSprite : moneySprite;
  if (const Configuration* config = Configuration::instance(); config && !wallet)
    if (const std::string& sign = config->GetCurrency(data.dollarType).spSymbol; !sign.empty())
      picture = sign;
  for (const auto& image : {imgBackground, imgBackground2})
    if (kx::ui::UIImage* i = image.get()) i->sprite = picture;
  Show(groupWallet, wallet);
  Show(groupMoneySlot, !wallet);
  if (kx::ui::UIText* code = txtCurrentyCode.get()) code->gameObject().SetActive(!wallet);

  // At the last level there is nothing to pay for: no live-looking price, no arrow to a next
  // level, just MAX.
  const bool payable = !data.isMax;
  for (const auto& button : {btnUpgrade, btnUpgradeRuby})
    if (kx::ui::UIButton* b = button.get()) b->gameObject().SetActive(payable);
  for (const auto& fill : {fillProgressCost, fillProgressRuby})
    if (kx::ui::UIImage* f = fill.get()) f->gameObject().SetActive(payable);
  for (const auto& arrow : listArrow) Show(arrow, payable);
  Show(maxLabel, !payable);
  // Has to come after the "Level" text set at the top, which it replaces.
  if (!payable) SetText(txtLevel, "MAX");

  // The overlay and the ready effect exclude each other while the row is payable, and both are off
  // at the last level. A cost of 0 fills the bar instead of dividing by it; 250 in hand against
  // 1,000 gives 0.25.
  const float money = player.currentMoney;
  const auto cost = static_cast<float>(data.costNumber);
  Show(overlay, payable && money < cost);
  Show(readyEff, payable && money >= cost);
  Fill(fillProgressCost, data.costNumber > 0 ? money / cost : 1.0f);

  if (wallet) return;
  SetText(txtCurrentyCode, DollarTypeName(data.dollarType));
  // Empty means the currency is at its top denomination, the same test loadData uses to set isMax.
  const std::optional<DollarNoteData> current = manager.GetCurrentSlotData(data.dollarType);
  if (!current) {
    // The top note stays on show; there is no next one.
    if (Note* n = currentNote.get())
      if (const OwnedNote owned = player.GetCurrency(data.dollarType)) n->Setup(*owned);
    if (Note* n = nextNote.get()) n->gameObject().SetActive(false);
    return;
  }
  if (Note* n = currentNote.get()) n->Setup(*current);
  if (Note* n = nextNote.get()) {
    // An earlier pass may have hidden this note, so it is switched on before its data is set.
    n->gameObject().SetActive(true);
    if (const std::optional<DollarNoteData> next = manager.GetNextSlotData(data.dollarType))
      n->Setup(*next);
  }
}

void UpgradeItem::press(int rubyPrice) {
  // The callback may rebuild the panel, which destroys this row (at the end of the frame, or
  // at once outside one): what is needed afterwards is taken first.
  const int cost = data.costNumber;
  const kx::engine::Ref<kx::anim::Animator> effect = upgradeEff;
  if (pressCallback) {
    std::optional<DollarType> currency;
    if (data.type == UpgradeEnum::MoneySlot) currency = data.dollarType;
    // Run from a copy: the callback can lead to loadData, which destroys this row and with it the
    // member function object that would still be executing.
    UpgradePress callback = pressCallback;
    callback(currency, rubyPrice);
  }
  // The cash is read after the callback and compared with the price taken before it. With a cost
  // of 100, 250 in hand leaves 150 after a cash purchase and the effect plays; 150 leaves 50 and
  // it doesn't.
  if (KestrixManager::Instance().playerData.currentMoney >= static_cast<float>(cost))
    if (kx::anim::Animator* animator = effect.get()) animator->Play("Upgrade");
}

void UpgradeItem::PressUpgrade() { press(0); }
void UpgradeItem::PressUpgradeByRuby() { press(rubyCost); }

void UpgradeItem::PressInfo() {
  sound::Tap();
  if (infoCallback) infoCallback(data);
}

void UpgradeItem::SetInteractable(bool allow) {
  if (kx::ui::UIButton* b = btnUpgrade.get()) b->interactable = allow;
}

// --- the panel ------------------------------------------------------------------------------

void UpgradePanel::loadData() {
  // The row objects go before the lists are cleared, as the list is the way to reach them.
  // Clearing also restarts the row index at 0 for the layout below.
  for (const auto& row : listUpgradeObject)
    if (UpgradeItem* item = row.get()) engine().Destroy(item->gameObject());
  listUpgradeObject.clear();
  listUpgradeData.clear();

  KestrixManager& manager = KestrixManager::Instance();
  const PlayerData& player = manager.playerData;
  const Configuration* config = Configuration::instance();

  UpgradeItemData wallet;
  wallet.type = UpgradeEnum::Wallet;
  wallet.title = "WALLET";
  wallet.level = std::to_string(player.speedIdx);
  wallet.preDescription = NotesPerSecondText(player.notePerSecsIdle);
  if (const WalletData* next = NextWalletLevel(player)) {
    // A copy, because upgadeWallet charges from it later. It isn't touched at the last level and
    // then holds an older entry, which is why upgadeWallet asks NextWalletLevel again before using
    // it.
    dataNext = *next;
    // The fraction is cut for display and for the ruby conversion: a price of 1,999.9 becomes
    // 1,999 here, while the cash charge uses dataNext.cost.
    wallet.costNumber = static_cast<int>(std::trunc(next->cost));
    wallet.Cost = "$" + Configuration::formatCoin(wallet.costNumber);
    wallet.nextDescription = NotesPerSecondText(next->speed);
  } else {
    wallet.isMax = true;
  }
  listUpgradeData.push_back(std::move(wallet));

  for (DollarType currency : kAllDollarTypes) {
    if (!manager.IsOwnCurrency(currency)) continue;
    UpgradeItemData slot;
    slot.type = UpgradeEnum::MoneySlot;
    slot.title = "MONEY SLOT";
    slot.dollarType = currency;
    slot.level = std::to_string(config ? economy::OwnedPlace(*config, player, currency).index : 0);
    slot.costNumber = manager.GetNextSlotUpgradeCost(currency);
    slot.Cost = Configuration::formatCoin(slot.costNumber);
    slot.isMax = !manager.GetCurrentSlotData(currency);
    listUpgradeData.push_back(std::move(slot));
  }

  kx::engine::GameObject* parent = pivot.get();
  if (rowTemplate) {
    for (const UpgradeItemData& row : listUpgradeData) {
      kx::engine::GameObject& object = engine().Instantiate(rowTemplate, parent, {});
      auto* item = object.GetComponent<UpgradeItem>();
      if (!item) continue;
      // The index is the number of rows made so far, taken before this one is added. With the
      // default margins the first row sits at -20, the second at -320 and the third at -620.
      const auto index = static_cast<float>(listUpgradeObject.size());
      if (auto* rect = object.GetComponent<kx::ui::UIRect>())
        rect->anchoredPosition.y = -(rowTopMargin + index * rowSpacing);
      const bool isWallet = row.type == UpgradeEnum::Wallet;
      item->infoCallback = [this](const UpgradeItemData& d) { openRowDialog(d); };
      // The flag is captured by value because `row` refers into listUpgradeData, which the
      // callback's own loadData clears.
      item->SetUp(row, [this, isWallet](std::optional<DollarType> c, int p) {
        isWallet ? upgadeWallet(c, p) : upgradeMoneySlot(c, p);
      });
      listUpgradeObject.emplace_back(*item);
    }
  }
  // The width is kept and the height set from the rows made: three rows at the default spacing
  // give 20 + 3 * 300 = 920.
  if (parent)
    if (auto* rect = parent->GetComponent<kx::ui::UIRect>())
      rect->SetSize({rect->size().x,
                     rowTopMargin + rowSpacing * static_cast<float>(listUpgradeObject.size())});
  SetText(txtYourCash, Configuration::formatMoney(player.currentMoney));
}

void UpgradePanel::OnEnable() {
  loadData();
  // The rows are rebuilt on each enable, but a listener id other than 0 means the page already
  // listens; a second Listen would overwrite the id needed to remove the first.
  if (cashListener_ != 0) return;
  KestrixManager& manager = KestrixManager::Instance();
  listenedTo_ = &manager;
  cashListener_ = manager.ledger().Listen([this](const RecordChange& change) {
    if (change.cash) followCash();
  });
}

void UpgradePanel::OnDisable() {
  // The manager may be gone first when the scene ends: then so is its list of listeners.
  if (KestrixManager* manager = listenedTo_.get(); manager && cashListener_ != 0)
    manager->ledger().Unlisten(cashListener_);
  listenedTo_.reset();
  // Back to 0, so the next OnEnable registers again.
  cashListener_ = 0;
}

// Cash alone changes no level or price, so the rows are kept and just compared with the new
// balance. A rebuild here would destroy and remake every row on each bit of income.
void UpgradePanel::followCash() {
  SetText(txtYourCash,
          Configuration::formatMoney(KestrixManager::Instance().playerData.currentMoney));
  for (const auto& row : listUpgradeObject)
    if (UpgradeItem* item = row.get()) item->updateUI();
}

void UpgradePanel::openNotEnoughCash(float cost,
                                     std::function<void(const std::string&, int)> handler) {
  KestrixManager& manager = KestrixManager::Instance();
  sound::Play(&AudioSettings::notUpgrade);
  UIManager& ui = UIManager::Instance();
  if (auto* dialog = ui.GetDialogComponent<NotEnoughCashDialog>(DialogType::NotEnoughCash)) {
    dialog->balance = static_cast<int>(std::trunc(manager.playerData.currentMoney));
    dialog->cost = static_cast<int>(std::trunc(cost));
    dialog->rewardCash = manager.GetRewardMoneyRemaining(dialog->balance, dialog->cost);
    // Copied into the callback so that the handler gets the amount worked out for this dialog,
    // even if the balance has moved by the time the player chooses. The fields must be filled
    // before loadUI, and the dialog is shown last.
    const int reward = dialog->rewardCash;
    dialog->callback = [handler = std::move(handler), reward](const std::string& choice) {
      handler(choice, reward);
    };
    dialog->loadUI();
  }
  ui.ShowDialog(true, DialogType::NotEnoughCash);
}

// Shared by wallet purchases, slot purchases and cash top-ups. The manager acts on the changed
// record first and loadData comes last, so the new rows read the final state. A caller must not
// rely on the pressed row afterwards.
void UpgradePanel::afterWalletChange() {
  KestrixManager& manager = KestrixManager::Instance();
  manager.UpgradeWallet();
  manager.CheckSlotUpgrade();
  loadData();
}

void UpgradePanel::upgadeWallet(std::optional<DollarType>, int paramCost) {
  sound::Tap();
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  const PlayerData& player = ledger.record();
  // Also guards dataNext, which is current only while there is a next level.
  if (!NextWalletLevel(player)) return;
  economy::Price price;
  if (paramCost <= 0) {
    price.cash = dataNext.cost;
    if (!economy::CanPay(player, price)) {
      // The dialog answers later, when the panel may be gone, so its callback holds a reference it
      // can test instead of a bare `this`.
      kx::engine::Ref<UpgradePanel> self(this);
      openNotEnoughCash(dataNext.cost, [self](const std::string& choice, int reward) {
        if (UpgradePanel* panel = self.get()) panel->walletShortfall(choice, reward);
      });
      return;
    }
  } else {
    price.rubies = paramCost;
    if (!economy::CanPay(player, price)) {
      UIManager::Instance().ShowDialog(true, DialogType::StarterPackOffer);
      return;
    }
  }
  PlayUpgradeSound();
  ledger.BuyWalletLevel(price);
  afterWalletChange();
}

void UpgradePanel::upgradeMoneySlot(std::optional<DollarType> param, int paramCost) {
  const Configuration* config = Configuration::instance();
  if (!param || !config) return;
  const DollarType currency = *param;
  const PlayerData& player = KestrixManager::Instance().playerData;
  if (!player.IsOwnCurrency(currency)) return;
  // The price is looked up again from the record and the configuration; the row's costNumber isn't
  // used for a cash purchase.
  const NoteData* top = economy::OwnedPlace(*config, player, currency).Next();
  if (!top) return;  // the top denomination: nothing to buy, no sound
  const NoteData next = *top;
  economy::Price price;
  if (paramCost <= 0) {
    price.cash = static_cast<float>(next.cost);
    if (!economy::CanPay(player, price)) {
      kx::engine::Ref<UpgradePanel> self(this);
      openNotEnoughCash(static_cast<float>(next.cost),
                        [self, currency](const std::string& choice, int reward) {
                          if (UpgradePanel* panel = self.get())
                            panel->slotShortfall(choice, currency, reward);
                        });
      return;
    }
    PlayUpgradeSound();
  } else {
    price.rubies = paramCost;
    if (!economy::CanPay(player, price)) {
      UIManager::Instance().ShowDialog(true, DialogType::StarterPackOffer);
      return;
    }
  }
  upgradeMoneySlotCallback(currency, price);
}

void UpgradePanel::upgradeMoneySlotCallback(DollarType type, const economy::Price& price) {
  KestrixManager& manager = KestrixManager::Instance();
  // A refused purchase stops here, before a slot is unlocked or the rows are rebuilt.
  // slotShortfall passes an empty price to take this same route without a charge.
  if (!manager.ledger().BuyDenomination(type, price)) return;
  manager.UnlockNewSlot(type);
  afterWalletChange();
}

void UpgradePanel::walletShortfall(const std::string& choice, int rewardCash) {
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  if (choice == "upgrade_now") {
    if (!ledger.BuyWalletLevel({})) return;  // the advert paid for it
  } else if (choice == "cash") {
    // A top-up doesn't buy the level: it adds the cash, closes the dialog and rebuilds the rows,
    // and the player has to press again. Any other choice returns with the dialog and the record
    // untouched.
    ledger.Earn(static_cast<float>(rewardCash), RecordLedger::Keep::Now);
  } else {
    return;
  }
  UIManager::Instance().ShowDialog(false, DialogType::NotEnoughCash);
  afterWalletChange();
}

void UpgradePanel::slotShortfall(const std::string& choice, DollarType currency, int rewardCash) {
  if (choice == "upgrade_now") {
    // Closed before the purchase is tried, so it closes whatever the outcome; walletShortfall
    // keeps its dialog open when the ledger refuses.
    UIManager::Instance().ShowDialog(false, DialogType::NotEnoughCash);
    upgradeMoneySlotCallback(currency, {});  // the advert paid for it
  } else if (choice == "cash") {
    KestrixManager::Instance().ledger().Earn(static_cast<float>(rewardCash),
                                             RecordLedger::Keep::Now);
    UIManager::Instance().ShowDialog(false, DialogType::NotEnoughCash);
    afterWalletChange();
  }
}

void UpgradePanel::openRowDialog(const UpgradeItemData& row) {
  UIManager& ui = UIManager::Instance();
  if (row.type == UpgradeEnum::Wallet) {
    if (auto* dialog = ui.GetDialogComponent<WalletDialog>(DialogType::Wallet)) {
      dialog->Setup();
      kx::engine::Ref<UpgradePanel> self(this);
      dialog->callbackOnCancel = [self](bool upgraded) {
        // Closing the dialog without an upgrade leaves the rows as they are.
        if (UpgradePanel* panel = self.get(); panel && upgraded) panel->afterWalletChange();
      };
    }
    ui.ShowDialog(true, DialogType::Wallet);
    return;
  }
  if (auto* dialog = ui.GetDialogComponent<MoneySlotDialog>(DialogType::Slot)) {
    dialog->Setup(row.dollarType);
    dialog->callbackOnCancel = nullptr;
  }
  ui.ShowDialog(true, DialogType::Slot);
}

}  // namespace Kestrix
