#include "platform/anim/animator.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"

namespace kx::anim {

namespace {

// Float sums of frame times land a hair short of a clip's length (0.2 × 5 = 0.99999994), so
// a playhead this close to the end counts as there.
constexpr float kEndTolerance = 1e-5f;

float NonNegative(float value) { return value > 0.0f ? value : 0.0f; }

}  // namespace

// --- authoring -----------------------------------------------------------------------------

AnimatorState& Animator::AddState(std::string name, ClipRef clip, float stateSpeed) {
  const int existing = FindState(name);
  AnimatorState state{std::move(name), std::move(clip), stateSpeed, {}};
  if (existing >= 0) {
    // Bindings point into the playing clip's tracks; replacing that clip restarts the state
    // on the new one rather than leave them dangling.
    states_[static_cast<std::size_t>(existing)] = std::move(state);
    if (existing == current_) StartState(existing);
    return states_[static_cast<std::size_t>(existing)];
  }
  states_.push_back(std::move(state));
  return states_.back();
}

void Animator::AddTransition(AnimatorTransition transition) {
  transitions_.push_back(std::move(transition));
}

int Animator::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- playing ------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName) {
  const int index = FindState(stateName);
  if (index < 0) {
    log::Error("Animator on " + gameObject().name() + " has no state " + std::string(stateName));
    return;
  }
  StartState(index);
}

void Animator::StartState(int index) {
  current_ = index;
  time_ = 0.0f;
  loops_ = 0;
  finished_ = false;
  atCycleStart_ = true;
  ++playSerial_;

  // Targets are looked up on every play, so a clip follows the hierarchy as it is now; the
  // vector keeps its capacity, so replaying allocates nothing.
  bindings_.clear();
  const AnimatorState& state = states_[static_cast<std::size_t>(index)];
  if (state.clip) {
    for (const ClipTrack& track : state.clip->tracks()) {
      engine::GameObject* target =
          track.path.empty() ? &gameObject() : gameObject().FindDescendant(track.path);
      if (!target) {
        log::Error("Animator on " + gameObject().name() + ": clip " + state.clip->name() +
                   " names a missing object " + track.path);
        continue;
      }
      bindings_.push_back(Binding{target, target->LifeWatch(), &track});
    }
  }
  ApplyPose();
}

void Animator::SetBool(std::string_view parameter, bool value) {
  for (BoolParameter& p : bools_) {
    if (p.name == parameter) {
      p.value = value;
      return;
    }
  }
  bools_.push_back(BoolParameter{std::string(parameter), value});
}

bool Animator::GetBool(std::string_view parameter) const {
  for (const BoolParameter& p : bools_)
    if (p.name == parameter) return p.value;
  return false;
}

Animator::ListenerId Animator::AddEndListener(EndListener listener) {
  listeners_.push_back(
      std::make_unique<Listener>(Listener{nextListenerId_, std::move(listener), {}}));
  return nextListenerId_++;
}

Animator::ListenerId Animator::AddEventListener(EventListener listener) {
  listeners_.push_back(
      std::make_unique<Listener>(Listener{nextListenerId_, {}, std::move(listener)}));
  return nextListenerId_++;
}

void Animator::RemoveListener(ListenerId id) {
  // Only marked here: a listener may remove itself while the list is being walked.
  for (const auto& l : listeners_) {
    if (l->id == id) {
      l->id = 0;
      listenersNeedSweep_ = true;
    }
  }
}

void Animator::SweepListeners() {
  if (!listenersNeedSweep_) return;
  std::erase_if(listeners_, [](const auto& l) { return l->id == 0; });
  listenersNeedSweep_ = false;
}

// --- reading ------------------------------------------------------------------------------

std::string_view Animator::currentState() const {
  return current_ < 0 ? std::string_view() : states_[static_cast<std::size_t>(current_)].name;
}

float Animator::CurrentLength() const {
  const ClipRef& clip = states_[static_cast<std::size_t>(current_)].clip;
  return clip ? clip->length() : 0.0f;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  if (finished_) return 1.0f;
  const float length = CurrentLength();
  if (length <= 0.0f) return 0.0f;
  return static_cast<float>(loops_) + time_ / length;
}

// --- the frame ----------------------------------------------------------------------------

void Animator::OnStart() {
  if (current_ >= 0 || states_.empty()) return;
  const int index = defaultState.empty() ? 0 : FindState(defaultState);
  if (index < 0) {
    log::Error("Animator on " + gameObject().name() + " has no default state " + defaultState);
    StartState(0);
    return;
  }
  StartState(index);
}

void Animator::OnFrame() {
  SweepListeners();
  EvaluateTransitions();
  if (current_ < 0) return;
  const AnimatorState& state = states_[static_cast<std::size_t>(current_)];
  Advance(engine().time().deltaTime * NonNegative(speed) * NonNegative(state.speed));
  ApplyPose();
}

void Animator::EvaluateTransitions() {
  for (const AnimatorTransition& t : transitions_) {
    if (GetBool(t.parameter) != t.value) continue;
    const std::string_view now = currentState();
    const bool fromMatches = t.from.empty() ? now != t.to : now == t.from;
    if (!fromMatches) continue;
    const int target = FindState(t.to);
    if (target < 0) continue;  // to a state never added: skipped, never half taken
    StartState(target);
    return;  // one transition a frame, as the source has just changed
  }
}

void Animator::Advance(float seconds) {
  if (seconds <= 0.0f || finished_) return;
  // By index: a listener may add states, which moves them.
  const auto index = static_cast<std::size_t>(current_);
  const float length = CurrentLength();
  const bool loop = states_[index].clip && states_[index].clip->loop() && length > 0.0f;

  float from = time_;
  float to = time_ + seconds;
  if (!loop) {
    if (to < length - kEndTolerance) {
      time_ = to;
      FireEvents(from, to);
      return;
    }
    time_ = length;
    finished_ = true;
    if (!FireEvents(from, length)) return;
    if (!FireEnd()) return;
    if (!states_[index].next.empty()) Play(states_[index].next);
    return;
  }

  while (to >= length - kEndTolerance) {
    time_ = length;
    if (!FireEvents(from, length)) return;
    ++loops_;
    time_ = 0.0f;
    atCycleStart_ = true;
    if (!FireEnd()) return;
    if (!states_[index].next.empty()) {
      Play(states_[index].next);
      return;
    }
    from = 0.0f;
    to = std::max(0.0f, to - length);
  }
  time_ = to;
  FireEvents(from, to);
}

bool Animator::FireEvents(float from, float to) {
  // The start of a cycle is passed once, by the first movement from it; after that an event
  // on the window's lower edge was already reported by the window that ended there.
  const bool fromIncluded = atCycleStart_;
  atCycleStart_ = false;
  const ClipRef clip = states_[static_cast<std::size_t>(current_)].clip;  // kept alive meanwhile
  if (!clip || clip->events().empty()) return true;
  const std::uint32_t serial = playSerial_;
  for (const ClipEvent& event : clip->events()) {
    if (fromIncluded ? event.time < from : event.time <= from) continue;
    if (event.time > to) break;
    // Indexes, not iterators: a listener may add another listener (each lives in its own
    // allocation, so the running one never moves; removal only marks it).
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      Listener& l = *listeners_[i];
      if (l.id == 0 || !l.onEvent) continue;
      l.onEvent(event.name, states_[static_cast<std::size_t>(current_)].name);
      if (serial != playSerial_) return false;
    }
  }
  return true;
}

bool Animator::FireEnd() {
  const std::uint32_t serial = playSerial_;
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    Listener& l = *listeners_[i];
    if (l.id == 0 || !l.onEnd) continue;
    l.onEnd(states_[static_cast<std::size_t>(current_)].name);
    if (serial != playSerial_) return false;
  }
  return true;
}

void Animator::ApplyPose() {
  if (current_ < 0) return;
  const ClipRef& clip = states_[static_cast<std::size_t>(current_)].clip;
  if (!clip) return;
  for (const Binding& b : bindings_) {
    if (b.life.expired()) continue;
    const float v = clip->Sample(*b.track, time_);
    engine::Transform& t = b.target->transform;
    switch (b.track->property) {
      case ClipProperty::PositionX: t.localPosition.x = v; break;
      case ClipProperty::PositionY: t.localPosition.y = v; break;
      case ClipProperty::PositionZ: t.localPosition.z = v; break;
      case ClipProperty::ScaleX: t.localScale.x = v; break;
      case ClipProperty::ScaleY: t.localScale.y = v; break;
      case ClipProperty::ScaleZ: t.localScale.z = v; break;
      case ClipProperty::RotationX: t.localEulerAngles.x = v; break;
      case ClipProperty::RotationY: t.localEulerAngles.y = v; break;
      case ClipProperty::RotationZ: t.localEulerAngles.z = v; break;
      case ClipProperty::Alpha: ApplyAlpha(*b.target, v); break;
    }
  }
}

void Animator::ApplyAlpha(engine::GameObject& target, float alpha) {
  if (alphaSetter) alphaSetter(target, alpha);
}

}  // namespace kx::anim
