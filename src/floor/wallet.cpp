/*
 * Runs two timed loops over one shared list of notes. The generate loop adds to listDollars
 * through spawnNote, while sortCycle shuffles that list and passes some of its idle notes to their
 * slots through sendToSlot. Sending a note only changes its state, so it keeps its place under the
 * floor cap until RemoveFromWallet is called for it. The draws come from one GameRandom source, so
 * adding, dropping or reordering a draw changes what follows in a replayed run.
 */
#include "floor/wallet.h"

#include <algorithm>
#include <limits>

#include "core/animation_helper.h"
#include "device/sounds.h"
#include "floor/banknote.h"
#include "floor/kestrix_manager.h"
#include "floor/slot.h"
#include "platform/device/random.h"
#include "platform/log/log.h"
#include "platform/render/render_assets.h"

namespace Kestrix {

using kx::engine::Ref;
using kx::engine::Vec3;

void Wallet::StartGenerate() { _routine = StartRoutine(generate()); }

void Wallet::PauseWallet(bool flag) {
  if (flag)
    StopRoutine(_routine);
  else
    _routine = StartRoutine(generate());
}

kx::engine::Routine Wallet::generate() {
  // A full floor skips the throw but keeps the loop waiting and trying again; only an empty list
  // of kinds ends it.
  if (listDollars.size() < kMaxNotesOnFloor && !spawnNote()) {
    kx::log::Error("Wallet: no kind of note to throw; generation stops");
    co_return;
  }
  // A speed of 0 (or less) waits for good: one note, then nothing until a pause and resume.
  const float wait = _speed > 0.0f ? 1.0f / _speed : std::numeric_limits<float>::infinity();
  // The speed is read once per cycle, so UpdateSpeed takes effect from the next wait: 4 gives 0.25
  // s.
  co_await kx::engine::WaitSeconds{wait};
  // Storing the new handle lets PauseWallet stop the cycle now in progress rather than the one
  // that is ending.
  _routine = StartRoutine(generate());
}

bool Wallet::spawnNote() {
  if (listAvailableCurrency->empty()) return false;
  auto& random = kx::device::GameRandom();
  kx::engine::GameObject& object =
      engine().Instantiate(templateDollar, pivot.get(), transform().position());
  object.transform.localEulerAngles =
      Vec3(0.0f, static_cast<float>(random.Range(kMinYaw, kMaxYaw)), 0.0f);
  Dollar* note = object.GetComponent<Dollar>();
  if (!note) return true;  // a plain object: never set up, pushed or listed

  const auto count = static_cast<int>(listAvailableCurrency->size());
  const OwnedNote& kind =
      (*listAvailableCurrency)[static_cast<std::size_t>(random.Range(0, count))];
  // An empty entry in the list still throws a note, with default data.
  note->Setup(kind ? *kind : DollarNoteData{});
  const float x = random.Range(-kForceSideways, kForceSideways);
  const float z = random.Range(kForceFarthest, kForceNearest);
  note->AddForce(Vec3(x, 0.0f, z));
  // GoldTimeWallet reaches only notes already listed, so one thrown during gold time is marked
  // here.
  if (KestrixManager::Instance().IsGoldTime) note->UpdateGoldTime(true);
  listDollars.emplace_back(*note);
  return true;
}

void Wallet::RemoveFromWallet(const Dollar& dollar) {
  // Matches by address, so an equal note elsewhere is left alone and an unlisted one changes
  // nothing.
  auto it = std::find_if(listDollars.begin(), listDollars.end(),
                         [&](const Ref<Dollar>& d) { return d.get() == &dollar; });
  if (it != listDollars.end()) listDollars.erase(it);
}

void Wallet::SortAllWallet(bool flag) {
  if (flag)
    sortingRoutine = StartRoutine(sortCycle());
  else
    StopRoutine(sortingRoutine);
}

kx::engine::Routine Wallet::sortCycle() {
  auto& random = kx::device::GameRandom();
  const int n = static_cast<int>(listDollars.size());
  if (n >= 1) {
    // The share is cut to a whole number: 20 notes give m = 6 and 1 to 5 picks; 3 notes give 0, so
    // m becomes 3 and 1 or 2 are picked.
    int m = static_cast<int>(static_cast<float>(n) * kSortShare);
    if (m == 0) m = n;
    const int k = random.Range(1, m);  // 1 to m - 1; 1 when m is 1
    // Fisher-Yates in place, from the run's seeded source so a run can be replayed.
    for (int i = n - 1; i > 0; --i)
      std::swap(listDollars[static_cast<std::size_t>(i)],
                listDollars[static_cast<std::size_t>(random.Range(0, i + 1))]);
    // After the shuffle the first k entries are a random sample. Those not idle are passed over
    // without a substitute, so a cycle may send fewer than k.
    for (int i = 0; i < k; ++i)
      if (Dollar* note = listDollars[static_cast<std::size_t>(i)].get();
          note && note->CurrentState == DollarState::IDLE)
        sendToSlot(*note);
  }
  co_await kx::engine::WaitSeconds{random.Range(kSortMinWait, kSortMaxWait)};
  sortingRoutine = StartRoutine(sortCycle());
}

void Wallet::sendToSlot(Dollar& note) {
  note.TurnOnPhysics(false);
  // Set before the delay, which can outlast the wait between cycles, so that a later cycle does
  // not pick the same note again.
  note.SetState(DollarState::ONDROP);
  Ref<Slot> slot = KestrixManager::Instance().GetCorrectSlot(note.data.currency);
  Ref<Dollar> picked(note);
  const float delay = kx::device::GameRandom().Range(0.0f, kSortMaxDelay);
  AnimationHelper::playAfterDelay(*this, delay, [slot, picked] {
    if (!slot || !picked) return;
    slot->MoveTo(*picked, kx::device::GameRandom().Range(kSortMinFlight, kSortMaxFlight));
  });
}

void Wallet::GoldTimeWallet(bool flag) {
  for (const Ref<Dollar>& entry : listDollars) {
    Dollar* note = entry.get();
    if (!note) continue;
    note->UpdateGoldTime(flag);
    if (flag) note->PlayGoldTimeEffect();
    sound::OneShot(&AudioSettings::goldTimeCollect);
  }
}

void Wallet::Upgrade(const WalletData& newData, int idx) {
  if (&newData == data) return;
  const Configuration* config = Configuration::instance();
  if (!config || config->listTiles.empty() || !floor) return;
  const int count = static_cast<int>(config->listTiles.size());
  // A negative index also gets a random look: with 5 tiles, both -1 and 5 draw from 0 to 4.
  if (idx >= count || idx < 0) idx = kx::device::GameRandom().Range(0, count);
  if (auto* assets = kx::render::RenderAssets::Find(engine()))
    floor->SetSharedMaterial(
        assets->materials.Get(config->listTiles[static_cast<std::size_t>(idx)]));
}

}  // namespace Kestrix
