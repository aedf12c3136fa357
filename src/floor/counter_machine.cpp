/*
 * Plays one run of the batch bonus as two routines side by side, followed by a chain of callbacks.
 * AddData fixes the batch size, picture and bonus, builds the input stack and starts both
 * routines; one spawns output notes while the other removes input notes at the same pace. Only the
 * counting side leads on: it offers the bonus, a positive answer goes to onClaim, and finishRun
 * clears the output and calls `callback`. `_amount` carries the bonus throughout, so a replacement
 * must arrive before the offer reads it.
 */
#include "floor/counter_machine.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "core/animation_helper.h"
#include "data/configuration.h"
#include "device/sounds.h"
#include "floor/floor_screens.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"

namespace Kestrix {

using kx::engine::GameObject;
using kx::engine::Ref;
using kx::engine::WaitSeconds;

namespace {

void ShowTexture(GameObject& holder, const kx::render::Texture& texture) {
  if (auto* mesh = holder.GetComponentInChildren<kx::render::SkinnedMeshRenderer>(true))
    mesh->material().mainTexture = texture;
}

// Pads to at least three digits: 7 gives "007", while 1000 would show all four.
std::string Digits(int count) { return fmt::format("{:03}", count); }

}  // namespace

std::string CounterMachine::caption(int amount) { return fmt::format("BONUS \n +${}", amount); }

void CounterMachine::AddData(const DollarNoteData& d) {
  const Configuration* config = Configuration::instance();
  // Without a configuration the batch keeps its present size, but the value below becomes 0, so
  // the run ends without an offer.
  maxNum = config ? config->NUMBER_TO_COUNTER : maxNum;
  data = d;
  texture = {};
  if (config)
    if (const std::string* picture = config->GetNotePicture(d))
      texture = kx::render::Texture{*picture};

  // The max matters: a negative count cast to size_t would be huge and make reserve throw.
  listInput.reserve(static_cast<std::size_t>(std::max(maxNum, 0)));
  for (int i = 0; i < maxNum; ++i) {
    GameObject& note = engine().Instantiate(
        inputDollar, inputPivot.get(),
        inputPivot ? inputPivot->transform.position() : transform().position());
    note.transform.localPosition += note.transform.up() * (kInputSpacing * static_cast<float>(i));
    ShowTexture(note, texture);
    listInput.emplace_back(note);
  }
  if (counterNum) counterNum->text = Digits(0);
  if (plusAnim) plusAnim->gameObject().SetActive(false);
  const float value = config ? config->ConvertMoneyCurrency(data) : 0.0f;
  // Truncates the product, not the single value: 0.33 a note times 20 is 6.6, so the bonus is 6.
  _amount = static_cast<std::int32_t>(std::trunc(value * static_cast<float>(maxNum)));
  if (plus) plus->text = caption(_amount);

  StartRoutine(outputSide());
  StartRoutine(countingSide());
}

void CounterMachine::SetBonus(int amount) {
  _amount = amount;
  if (plus) plus->text = caption(_amount);
}

kx::engine::Routine CounterMachine::outputSide() {
  sound::Play(&AudioSettings::counterMachine, 0.0f, true);
  listOutput.reserve(static_cast<std::size_t>(std::max(maxNum, 0)));
  for (int i = 0; i < maxNum; ++i) {
    GameObject& note = engine().Instantiate(
        outputDollar, outputPivot.get(),
        outputPivot ? outputPivot->transform.position() : transform().position());
    note.transform.localPosition +=
        note.transform.forward() * (kOutputSpacing * static_cast<float>(i));
    if (!note.children().empty()) ShowTexture(*note.children().front(), texture);
    listOutput.emplace_back(note);
    // The note may be destroyed during the wait, so it is reached through a Ref and tested
    // afterwards.
    Ref<GameObject> flipped(note);
    co_await WaitSeconds{kStepSeconds};
    if (flipped)
      if (auto* anim = flipped->GetComponent<kx::anim::Animator>()) anim->Play("Flip");
  }
  sound::Stop(&AudioSettings::counterMachine);
}

// Takes the same maxNum steps as outputSide, then waits another 1.3 s in all, so the output stack
// is complete before finishRun clears it.
kx::engine::Routine CounterMachine::countingSide() {
  int count = 0;
  if (wheelAnim) wheelAnim->Play("Rotation");
  // Runs backwards because the last note built lies furthest along the up axis. The iterators live
  // across the waits, so listInput must not change size until the loop ends.
  for (auto it = listInput.rbegin(); it != listInput.rend(); ++it) {
    if (GameObject* note = it->get()) engine().Destroy(*note);
    ++count;
    if (counterNum) counterNum->text = Digits(count);
    co_await WaitSeconds{kStepSeconds};
  }
  if (wheelAnim) wheelAnim->Play("Idle");
  listInput.clear();
  if (plusAnim) {
    plusAnim->gameObject().SetActive(true);
    plusAnim->Play("Fly");
  }
  sound::Play(&AudioSettings::beep);
  co_await WaitSeconds{kAfterCountSeconds};
  playConfetti();
  co_await WaitSeconds{kAfterConfettiSeconds};
  // Hides the machine while the dialog is open; onClaim shows it again.
  showInterface(false);
  Ref<CounterMachine> self(this);
  showRewardDouble(_amount, [self](int claimed) {
    if (self) self->onClaim(claimed);
  });
}

// Switches the parts, not the machine's own object, whose deactivation would stop the routine
// calling this.
void CounterMachine::showInterface(bool flag) {
  if (overlayUI) overlayUI->SetActive(flag);
  if (pivot) pivot->SetActive(flag);
}

void CounterMachine::playConfetti() {
  sound::Play(&AudioSettings::confetti);
  for (const auto& entry : confetti) {
    if (auto* system = entry.get()) {
      system->material().mainTexture = texture;
      system->Play();
    }
  }
}

void CounterMachine::showRewardDouble(int amount, std::function<void(int)> claimed) {
  if (amount <= 0) {
    // Nothing to offer: the dialog could only answer 0 and the run would never end.
    kx::log::Info("Counter machine: no bonus for this batch");
    finishRun();
    return;
  }
  // The lambda copies `claimed`, which leaves the original usable for the plain payment below.
  const bool offered = floor_screens::OfferCounterBonus(amount, [claimed](int number) {
    if (number > 0 && claimed) claimed(number);
  });
  if (!offered) {
    // Without the dialog nothing would ever answer: pay the plain bonus rather than leave
    // the floor paused for good.
    kx::log::Error("Counter machine: no reward dialog to offer the bonus in; paying it plain");
    if (claimed) claimed(amount);
  }
}

void CounterMachine::onClaim(int claimed) {
  showInterface(true);
  if (plus) plus->text = caption(claimed);
  if (plusAnim) plusAnim->Play("Fly");
  // Must compare before `_amount` is overwritten: with a bonus of 6, a claim of 12 throws confetti
  // again and a claim of 6 does not.
  if (claimed > _amount) playConfetti();
  _amount = claimed;
  Ref<CounterMachine> self(this);
  AnimationHelper::playAfterDelay(*this, kShowClaimSeconds, [self] {
    if (self) self->finishRun();
  });
}

void CounterMachine::finishRun() {
  for (const auto& entry : listOutput)
    if (GameObject* note = entry.get()) engine().Destroy(*note);
  listOutput.clear();
  if (callback) {
    // The manager's completion deactivates this object; keep the callback alive through it.
    auto done = callback;
    done();
  }
}

}  // namespace Kestrix
