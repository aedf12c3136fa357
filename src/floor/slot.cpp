/*
 * Shows one currency's slot on the floor and takes in the notes sent to it. MoveTo takes a note
 * out of the wallet and animates it to the slot; arrive then has the manager credit it, keeps it
 * as the note on display and counts it towards the next counter machine run. UpdateSlotData copies
 * denomination and next price from the player's record, and Open turns the state into lock, text
 * and colours, so data should be updated before opening.
 */
#include "floor/slot.h"

#include <algorithm>
#include <string>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "data/economy_rules.h"
#include "device/sounds.h"
#include "floor/banknote.h"
#include "floor/floor_screens.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/render/render_assets.h"

namespace Kestrix {

using kx::engine::Ref;
using kx::engine::Vec3;
using kx::render::Color;

namespace {

constexpr Color kClosedGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Five flashes of 0.1 s white and 0.1 s kept colour last about one second.
constexpr int kDenyFlashes = 5;
constexpr float kDenyHalfPeriod = 0.1f;  // seconds white, then seconds of the kept colour

Color ToColor(const ColorData& c) { return Color{c.r, c.g, c.b, c.a}; }

}  // namespace

void Slot::Setup(const DollarNoteData& type) {
  slotType = type;
  if (slotText) slotText->text.clear();
  if (symbolText) symbolText->text.clear();
}

void Slot::Open(bool flag) {
  // Effect and sound belong to the change from closed to open, so opening an open slot again stays
  // silent.
  if (CurrentState == SlotState::CLOSE && flag) {
    if (unlockParticle) unlockParticle->Play();
    sound::Play(&AudioSettings::upgradeSlot);
  }
  CurrentState = flag ? SlotState::OPEN : SlotState::CLOSE;
  if (locker) locker->SetActive(CurrentState == SlotState::CLOSE);

  const Configuration* config = Configuration::instance();
  // Without a configuration only the look is left as it was; state, locker and note count still
  // change.
  if (config) {
    const DollarData& record = config->GetCurrency(slotType.currency);
    const Color textColor = flag ? ToColor(record.dark) : kClosedGrey;
    if (symbolText) {
      symbolText->text = flag ? record.symbol : std::string();
      symbolText->color = textColor;
    }
    if (slotText) {
      slotText->text = flag ? record.symbol + std::to_string(slotType.num) : std::string();
      slotText->color = textColor;
    }
    if (mesh) {
      if (auto* assets = kx::render::RenderAssets::Find(engine()))
        mesh->SetSharedMaterial(
            assets->materials.Get(flag ? config->slotMat : config->slotEmptyMat));
      // The tint follows the material change so that it lands on the slot material just set; a
      // closed slot gets no tint.
      if (flag) mesh->material().color = ToColor(record.light);
    }
  }
  // Every call restarts the batch, even on a slot that was already open.
  _numDollarInSlot = 0;
}

void Slot::UpdateSlotData() {
  const PlayerData& player = KestrixManager::Instance().playerData;
  slotType.num = player.GetCurrencyBaseValue(slotType.currency);
  // Set first so that it stands when there is no configuration or no higher denomination.
  costNextUnlock = kNoNextCost;
  const Configuration* config = Configuration::instance();
  if (!config) return;
  if (const NoteData* next = economy::PlaceOf(*config, slotType.currency, slotType.num).Next())
    costNextUnlock = next->cost;
  // A slot not yet open keeps blank text; during the start sequence this call only prepares the
  // number that Open prints later.
  if (slotText)
    slotText->text =
        CurrentState == SlotState::OPEN
            ? config->GetCurrency(slotType.currency).symbol + std::to_string(slotType.num)
            : std::string();
}

void Slot::ShowUpgrade(bool flag) {
  if (!upgradePin) return;
  // The manager calls this after each credit while the upgrade is affordable, so the sound plays
  // only when the pin was hidden.
  if (flag && !upgradePin->activeSelf()) sound::Play(&AudioSettings::popup);
  upgradePin->SetActive(flag);
}

void Slot::SlotDeny() { StartRoutine(denyFlash()); }

kx::engine::Routine Slot::denyFlash() {
  if (!mesh) co_return;
  const Color kept = mesh->material().color;
  for (int i = 0; i < kDenyFlashes; ++i) {
    // The mesh is tested again after each wait, as it may have gone in the meantime.
    if (mesh) mesh->material().color = Color::White();
    co_await kx::engine::WaitSeconds{kDenyHalfPeriod};
    if (mesh) mesh->material().color = kept;
    co_await kx::engine::WaitSeconds{kDenyHalfPeriod};
  }
}

void Slot::OnClick() {
  if (KestrixManager::Instance().playerData.IsOwnCurrency(slotType.currency))
    floor_screens::OpenUpgradeTab(engine());
}

void Slot::MoveTo(Dollar& dollar, float duration) {
  if (Wallet* wallet = KestrixManager::Instance().wallet.get()) wallet->RemoveFromWallet(dollar);

  // Both end points are fixed when the flight starts, so a slot that moves later does not bend the
  // path.
  const Vec3 end = transform().position() + kArrivalOffset;
  const Vec3 start = dollar.transform().position();
  const Vec3 startRot = dollar.transform().localEulerAngles;
  const Vec3 endRot(startRot.x, kArrivalYaw, startRot.z);
  // Note or slot may be destroyed during the flight. Without the note the steps do nothing, and if
  // either is gone arrive is skipped and no cash is credited.
  Ref<Dollar> note(dollar);
  Ref<Slot> self(this);
  AnimationHelper::lerpMe(
      duration,
      [note, start, end, startRot, endRot](float value) {
        Dollar* d = note.get();
        if (!d) return;
        const float v = std::clamp(value, 0.0f, 1.0f);
        d->transform().SetPosition(start + (end - start) * v);
        // Angles as plain numbers: a yaw of 350 turns back through 180 to 90.
        d->transform().localEulerAngles = startRot + (endRot - startRot) * v;
      },
      [note, self] {
        if (note && self) self->arrive(*note);
      });
}

void Slot::arrive(Dollar& dollar) {
  // Crediting may open a milestone gift box and pause the floor before the rest of this method
  // runs.
  KestrixManager::Instance().CollectMoney(dollar.data, transform().position() + kPopupOffset);
  sound::OneShot(&AudioSettings::flipBill);
  dollar.SetIdleAnim();
  dollar.SetState(DollarState::IN_SLOT);

  // The earlier note is destroyed before the new one is added, so a list that starts empty holds
  // at most one note after each arrival.
  if (!listDollars.empty()) {
    if (Dollar* previous = listDollars.front().get()) engine().Destroy(previous->gameObject());
    listDollars.erase(listDollars.begin());
  }
  listDollars.emplace_back(dollar);

  if (KestrixManager::Instance().IsGoldTime) {
    dollar.PlayGoldTimeEffect();
    sound::OneShot(&AudioSettings::goldTimeCollect);
  }

  const Configuration* config = Configuration::instance();
  const int batch = config ? config->NUMBER_TO_COUNTER : 20;
  // With a batch of 20, arrivals 1 to 19 only count and the 20th resets the count and asks for the
  // machine. The reset comes first and holds even if ShowCounterMachine returns at once because
  // the floor is paused.
  if (++_numDollarInSlot >= batch) {
    _numDollarInSlot = 0;
    KestrixManager::Instance().ShowCounterMachine(dollar.data);
  }
}

}  // namespace Kestrix
