// Wallet: the note generator at one end of the play floor.
//
// While generating it throws one note every 1 / _speed seconds of game time, of a kind drawn
// uniformly from listAvailableCurrency (the player record's owned list itself, shared, so an
// unlock or a slot upgrade shows in the very next note), and keeps the notes lying on the
// floor in listDollars, at most kMaxNotesOnFloor of them. Each cycle of a loop ends by starting
// a fresh copy of itself and keeping its handle; a fresh generation spawns at once, so every
// start and resume throws a note straight away.
//
// It also carries the boosters' effect on the floor: the robot hand's sorting routine picks
// random idle notes and sends them to their slots (SortAllWallet), gold time marks every note
// (GoldTimeWallet). Upgrade shows the wallet level on the floor's material.
//
// Pairing: neither StartGenerate, PauseWallet(false) nor SortAllWallet(true) checks for a
// routine already running; the game manager pairs every resume with a pause. A second start
// would double the rate.
#pragma once

#include <cstddef>
#include <vector>

#include "data/configuration.h"
#include "data/player_data.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh_renderer.h"

namespace Kestrix {

class Dollar;

class Wallet : public kx::engine::Component {
 public:
  static constexpr std::size_t kMaxNotesOnFloor = 90;
  // The floor holds kMaxNotesOnFloor notes: nothing more is thrown until one is sorted.
  bool IsFloorFull() const { return listDollars.size() >= kMaxNotesOnFloor; }
  // The throw: yaw in whole degrees from kMinYaw up to (not including) kMaxYaw; a force of
  // (x, 0, z) toward world -z, spread sideways.
  static constexpr int kMinYaw = -80;
  static constexpr int kMaxYaw = 80;
  static constexpr float kForceSideways = 45.0f;
  static constexpr float kForceNearest = -15.0f;
  static constexpr float kForceFarthest = -90.0f;
  // Robot hand: share of the floor considered per cycle, and the timings in seconds.
  static constexpr float kSortShare = 0.3f;
  static constexpr float kSortMaxDelay = 1.0f;
  static constexpr float kSortMinFlight = 0.3f;
  static constexpr float kSortMaxFlight = 0.5f;
  static constexpr float kSortMinWait = 0.1f;
  static constexpr float kSortMaxWait = 0.4f;

  kx::engine::Ref<kx::engine::GameObject> pivotMesh;  // authored; not used by the logic
  const WalletData* data = nullptr;                   // compared by Upgrade; never assigned
  kx::engine::Ref<kx::render::MeshRenderer> floor;    // the play floor
  kx::engine::Prefab templateDollar;                  // the banknote (carries a Dollar)
  kx::engine::Ref<kx::engine::GameObject> pivot;      // parent of every spawned note
  std::vector<kx::engine::Ref<Dollar>> listDollars;   // on the floor, not yet flying
  kx::engine::RoutineHandle _routine;
  float _speed = 1.0f;  // notes per second
  // The kinds that may be spawned; points at the player's owned list once the game starts.
  std::vector<OwnedNote>* listAvailableCurrency = &_ownKinds;
  kx::engine::RoutineHandle sortingRoutine;

  void UpdateCurrency(std::vector<OwnedNote>& l) { listAvailableCurrency = &l; }
  void UpdateSpeed(float s) { _speed = s; }
  void StartGenerate();
  // true: stops generating; false: starts a fresh generation.
  void PauseWallet(bool flag);
  void RemoveFromWallet(const Dollar& dollar);
  // true: starts the robot hand's sorting; false: stops it (scheduled flights still go).
  void SortAllWallet(bool flag);
  void GoldTimeWallet(bool flag);
  // The floor shows wallet level `idx` (a random authored look past the last one).
  void Upgrade(const WalletData& newData, int idx);

 protected:
  void OnCreate() override { listDollars.reserve(kMaxNotesOnFloor + 1); }

 private:
  kx::engine::Routine generate();
  kx::engine::Routine sortCycle();
  // Throws one note; false when there is no kind to draw from.
  bool spawnNote();
  void sendToSlot(Dollar& note);

  std::vector<OwnedNote> _ownKinds;
};

}  // namespace Kestrix
