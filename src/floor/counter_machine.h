// CounterMachine: turns a full slot's batch into a cash bonus.
//
// The game manager, only while the floor runs, pauses it, activates the machine's object,
// calls AddData with the kind of the note that completed the batch and sets `callback`. The
// machine then feeds a stack of NUMBER_TO_COUNTER notes through (the output side flips them
// out, the counting side counts 001, 002, ...), announces the bonus (the note's cash value
// times the batch, truncated; gold time does not multiply it), throws confetti and offers the
// bonus in the reward dialog, where a rewarded ad doubles it. Once claimed it shows the
// amount, keeps it in `_amount` and, 1.5 s later, clears its output stack and calls
// `callback`; the manager then hides the machine, resumes the floor and credits `_amount`.
//
// A bonus of 0 (authored rates too small for the batch) is not offered: the reward dialog
// could only answer 0, which would never end the run and would leave the floor paused. The
// machine then ends the run at once with nothing to credit. A scene without the reward
// dialog gets the plain bonus, for the same reason.
//
// Activating the object shows the interface; deactivating it hides the interface and stops
// every routine of the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/game_records.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"

namespace Kestrix {

class CounterMachine : public kx::engine::Component {
 public:
  static constexpr float kStepSeconds = 0.12f;    // one note through the machine
  static constexpr float kInputSpacing = 0.03f;   // along the note's up axis
  static constexpr float kOutputSpacing = 0.01f;  // along the note's forward axis
  static constexpr float kAfterCountSeconds = 0.3f;
  static constexpr float kAfterConfettiSeconds = 1.0f;
  static constexpr float kShowClaimSeconds = 1.5f;

  kx::engine::Ref<kx::engine::GameObject> pivot;  // the machine body
  std::vector<kx::engine::Ref<kx::render::ParticleSystem>> confetti;
  kx::engine::Ref<kx::engine::GameObject> overlayUI;
  kx::engine::Ref<kx::render::TextMesh> counterNum;  // three digits
  kx::engine::Ref<kx::render::TextMesh> plus;        // the bonus caption
  kx::engine::Ref<kx::anim::Animator> plusAnim;      // "Fly"
  kx::engine::Ref<kx::anim::Animator> wheelAnim;     // "Rotation", "Idle"
  kx::engine::Ref<kx::engine::GameObject> outputPivot;
  kx::engine::Ref<kx::engine::GameObject> inputPivot;
  kx::engine::Prefab outputDollar;  // animator with "Flip"; its first child holds the mesh
  kx::engine::Prefab inputDollar;   // holds a note mesh
  DollarNoteData data;
  std::int32_t maxNum = 20;
  std::vector<kx::engine::Ref<kx::engine::GameObject>> listInput;
  std::vector<kx::engine::Ref<kx::engine::GameObject>> listOutput;
  std::function<void()> callback;  // set by the game manager for each run
  kx::render::Texture texture;     // the picture of `data`
  std::int32_t _amount = 0;        // the bonus, then the amount claimed

  // Builds the stacks and starts a run.
  void AddData(const DollarNoteData& d);
  // Replaces the bonus AddData computed (several batches counted in one run); call before
  // the run offers it.
  void SetBonus(int amount);
  void showInterface(bool flag);
  void playConfetti();
  // Offers `amount` in the reward dialog; `claimed` gets a positive claimed amount.
  void showRewardDouble(int amount, std::function<void(int)> claimed);

 protected:
  void OnEnable() override { showInterface(true); }
  void OnDisable() override { showInterface(false); }

 private:
  kx::engine::Routine outputSide();
  kx::engine::Routine countingSide();
  void onClaim(int claimed);
  void finishRun();
  static std::string caption(int amount);
};

}  // namespace Kestrix
