// Clip: a short authored animation, keyed curves over a length of time, plus named events.
//
// A track drives one property of one object: the animator's own object, or a descendant
// named by a path of child names ("Mesh", "Body/Wheel"). Properties are the local position,
// scale and Euler rotation (degrees) per axis, and an opacity ("alpha") that the animator
// hands to a setter, so clips know nothing of the widgets or renderers they fade. A track
// writes only its own property: a clip that keys the scale leaves the position to the game.
//
// Time runs from 0 to length() seconds. Sampling clamps to that range (the curves hold their
// end values). The length is the one set, or else the latest key or event time.
//
// Events are names at times; the animator reports each one as its playhead passes it
// (animator.h says exactly when). Clips are immutable once handed to an animator and are
// shared between animators (ClipRef).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/anim/curve.h"

namespace kx::anim {

enum class ClipProperty : std::uint8_t {
  PositionX,
  PositionY,
  PositionZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  RotationX,  // local Euler angles, degrees
  RotationY,
  RotationZ,
  Alpha,  // opacity 0..1, through the animator's alpha setter
};

struct ClipTrack {
  std::string path;  // descendant of the animator's object; empty: the object itself
  ClipProperty property = ClipProperty::PositionX;
  Curve curve;  // value over clip time in seconds
};

struct ClipEvent {
  float time = 0.0f;  // seconds into the clip
  std::string name;
};

class Clip {
 public:
  Clip() = default;
  // `length` 0 or less: the latest key or event time.
  explicit Clip(std::string name, float length = 0.0f, bool loop = false);

  // Builders, for the scene; answer *this so a clip reads as one expression.
  Clip& Track(ClipProperty property, Curve curve, std::string path = {});
  Clip& Event(float time, std::string name);
  Clip& Loop(bool loop);
  Clip& Length(float seconds);

  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  // Seconds; never negative.
  float length() const { return effectiveLength_; }
  std::span<const ClipTrack> tracks() const { return tracks_; }
  // In time order (events at equal times keep the order they were added in).
  std::span<const ClipEvent> events() const { return events_; }

  // The value of a track at `time` seconds (clamped to 0..length()).
  float Sample(const ClipTrack& track, float time) const;

 private:
  void UpdateLength();

  std::string name_;
  float length_ = 0.0f;           // as set; 0 or less: from the keys and events
  float effectiveLength_ = 0.0f;  // what length() answers
  bool loop_ = false;
  std::vector<ClipTrack> tracks_;
  std::vector<ClipEvent> events_;
};

using ClipRef = std::shared_ptr<const Clip>;

// Shorthand for the scene: a shared clip built in place.
inline ClipRef MakeClip(Clip clip) { return std::make_shared<const Clip>(std::move(clip)); }

}  // namespace kx::anim
