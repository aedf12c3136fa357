/*
 * Builds a clip from tracks and events and keeps its playing length current: each builder that can
 * change the length ends in UpdateLength, so Sample clamps to a ready value.
 */
#include "platform/anim/clip.h"

#include <algorithm>

namespace kx::anim {

Clip::Clip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {
  UpdateLength();
}

Clip& Clip::Track(ClipProperty property, Curve curve, std::string path) {
  tracks_.push_back(ClipTrack{std::move(path), property, std::move(curve)});
  UpdateLength();
  return *this;
}

Clip& Clip::Event(float time, std::string name) {
  // A negative time becomes 0, where playback begins.
  ClipEvent event{time < 0.0f ? 0.0f : time, std::move(name)};
  // After every event at the same time, so equal times keep the order they were added in.
  const auto place = std::upper_bound(events_.begin(), events_.end(), event.time,
                                      [](float t, const ClipEvent& e) { return t < e.time; });
  events_.insert(place, std::move(event));
  UpdateLength();
  return *this;
}

Clip& Clip::Loop(bool loop) {
  loop_ = loop;
  return *this;
}

Clip& Clip::Length(float seconds) {
  length_ = seconds;
  UpdateLength();
  return *this;
}

void Clip::UpdateLength() {
  // A set length wins even when keys or events lie beyond it.
  if (length_ > 0.0f) {
    effectiveLength_ = length_;
    return;
  }
  float latest = 0.0f;
  for (const ClipTrack& track : tracks_)
    if (!track.curve.empty()) latest = std::max(latest, track.curve.keys().back().time);
  // Event keeps the list sorted, so the last entry is the latest: keys ending at 0.8 and an event
  // at 1.2 give 1.2.
  if (!events_.empty()) latest = std::max(latest, events_.back().time);
  effectiveLength_ = latest;
}

float Clip::Sample(const ClipTrack& track, float time) const {
  return track.curve.Evaluate(std::clamp(time, 0.0f, effectiveLength_));
}

}  // namespace kx::anim
