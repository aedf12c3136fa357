// Animator: plays named states on its object, each a clip (clip.h) at a speed of its own.
//
// States. `Play(name)` starts a state from its beginning (again, when it is the current one).
// At start, an animator that was not told to play anything plays `defaultState` (the first
// state added when that is empty). Only one state plays at a time, with no blending.
//
// Time. Every frame the playhead moves by the frame's scaled game time × `speed` × the
// state's speed, so a time scale of 0, a `speed` of 0 or a disabled animator (SetEnabled
// false, or an inactive object) holds it where it is. Deactivating and reactivating the
// object keeps the state and its time. After moving, the animator writes the clip's pose
// (every track's value at the playhead) onto its targets, every frame, paused or not.
//
// Ends and events. A non-looping clip ends when the playhead reaches its length: it holds
// its last pose, `isFinished()` turns true, and the end listeners are told once. A looping
// clip tells them at the end of every cycle. A clip event at time t is reported when the
// playhead passes it: in the frame whose movement goes from before t to t or beyond (an event
// at 0 fires in the first frame that moves the playhead after Play, and at the moment a loop
// starts its next cycle; events at the very end fire with the end). A long frame reports
// every event and every cycle end it covers, in order. Listeners may call Play, SetBool or destroy
// the object: if one starts another state, the old state's remaining events are dropped.
//
// Bool parameters and transitions. `SetBool` sets a named parameter (declared on first use;
// an unknown one reads false). A transition switches to its target state, from its start,
// in the next frame that finds its condition true while in its source state (or in any other
// state, for a transition without a source). A state's `next` state follows when its clip
// ends (for a loop, at the end of its first cycle), without a bool.
//
// Alpha tracks go through `alphaSetter` (a UI group's or an image's opacity, or
// render::SetRendererAlpha for what the scene draws); the animator knows no renderers, so
// without a setter an alpha track changes nothing.
//
// Per frame nothing is allocated: states, bindings and listeners are built when states are
// added and played, not while they run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/engine/engine.h"

namespace kx::anim {

struct AnimatorState {
  std::string name;
  ClipRef clip;        // null: an empty state (length 0, writes nothing)
  float speed = 1.0f;  // times the animator's speed; negative counts as 0
  std::string next;    // state that follows when the clip ends; empty: none
};

struct AnimatorTransition {
  std::string from;       // source state; empty: any state other than `to`
  std::string to;         // a state never added: the transition is skipped
  std::string parameter;  // bool parameter tested
  bool value = true;      // the value that makes the transition go
};

class Animator : public engine::Component {
 public:
  using AlphaSetter = std::function<void(engine::GameObject& target, float alpha)>;
  // Told the name of the state whose clip ended (or finished a cycle).
  using EndListener = std::function<void(std::string_view stateName)>;
  // Told the name of a clip event, and the state playing it.
  using EventListener = std::function<void(std::string_view eventName, std::string_view stateName)>;
  using ListenerId = std::uint32_t;

  float speed = 1.0f;        // playback speed; 0 holds; negative counts as 0
  std::string defaultState;  // played at start if nothing was played; empty: the first state
  AlphaSetter alphaSetter;

  // --- authoring (the scene) ------------------------------------------------------------
  // Adds a state (a second one of the same name replaces the first). The reference is valid
  // until the next AddState.
  AnimatorState& AddState(std::string name, ClipRef clip, float stateSpeed = 1.0f);
  void AddTransition(AnimatorTransition transition);
  bool HasState(std::string_view name) const { return FindState(name) >= 0; }

  // --- playing ----------------------------------------------------------------------------
  // Plays the state from its start and writes its first pose at once. An unknown name is an
  // authoring mistake: it logs an error and the current state goes on.
  void Play(std::string_view stateName);
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;

  // Listeners, in the order added; the id removes one (also from inside a listener).
  ListenerId AddEndListener(EndListener listener);
  ListenerId AddEventListener(EventListener listener);
  void RemoveListener(ListenerId id);

  // --- reading ----------------------------------------------------------------------------
  // Name of the playing state; empty before anything plays.
  std::string_view currentState() const;
  bool IsInState(std::string_view stateName) const {
    return !stateName.empty() && currentState() == stateName;
  }
  // Seconds into the current cycle of the playing state.
  float stateTime() const { return time_; }
  // Cycles completed plus the fraction of the current one (a finished non-looping state
  // answers 1; a state of length 0 answers 1 once it has ended, else 0).
  float normalizedTime() const;
  // A non-looping state whose clip has reached its end.
  bool isFinished() const { return finished_; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  struct Binding {
    engine::GameObject* target = nullptr;
    std::weak_ptr<engine::LifeToken> life;
    const ClipTrack* track = nullptr;
  };
  struct Listener {
    ListenerId id = 0;
    EndListener onEnd;
    EventListener onEvent;
  };
  struct BoolParameter {
    std::string name;
    bool value = false;
  };

  int FindState(std::string_view name) const;
  void StartState(int index);
  void EvaluateTransitions();
  void Advance(float seconds);
  // Reports the events with from < time <= to (from <= time at the start of a cycle); false
  // when a listener started another state.
  bool FireEvents(float from, float to);
  bool FireEnd();
  void ApplyPose();
  void ApplyAlpha(engine::GameObject& target, float alpha);
  float CurrentLength() const;
  void SweepListeners();

  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<BoolParameter> bools_;
  std::vector<Binding> bindings_;  // of the playing state; capacity kept between plays
  std::vector<std::unique_ptr<Listener>> listeners_;
  ListenerId nextListenerId_ = 1;
  bool listenersNeedSweep_ = false;

  int current_ = -1;
  float time_ = 0.0f;             // seconds into the current cycle
  int loops_ = 0;                 // cycles completed by a looping state
  bool finished_ = false;         // non-looping state ended
  bool atCycleStart_ = true;      // the playhead has not left time 0 of this cycle yet
  std::uint32_t playSerial_ = 0;  // bumped by every StartState; tells a listener restarted it
};

}  // namespace kx::anim
