/*
 * Mixes voices into clamped stereo frames and keeps the group tree, named volume parameters and
 * voice slots that decide how loud each voice is. Game calls change this state through handles;
 * Render and Skip then pass each live, unstopped voice to Advance, which works through its delay,
 * gain ramp, playback and fade-out. Changing a group volume recomputes the cached group gains, and
 * a playing voice notices its new target at its next Advance. PlayDelayed refuses a voice without
 * a clip and SetClip stops the voice, so Advance can dereference the clip unchecked. One
 * non-recursive mutex guards this state; the private helpers expect it to be held already.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace kx::audio {
namespace {

// Gain changes and stops are spread over this many frames (5 ms at 48 kHz), short enough to
// feel instant and long enough not to click.
constexpr std::uint32_t kRampFrames = 240;

}  // namespace

float DecibelsToGain(float decibels) {
  if (!(decibels > kSilenceDb)) return 0.0f;  // also catches NaN
  // -20 dB gives 0.1 and +20 dB gives 10. At -80 dB the formula would still give 0.0001, so the
  // test above is what makes silence an exact zero.
  return std::pow(10.0f, decibels / 20.0f);
}

float GainToDecibels(float gain) {
  // Written as a negated test so NaN takes this path too, and log10 never gets zero or a negative
  // number.
  if (!(gain > 0.0f)) return kSilenceDb;
  return std::max(kSilenceDb, 20.0f * std::log10(gain));
}

std::string MixerGroup::name() const { return mixer ? mixer->GroupName(*this) : std::string(); }

// The rate divides clip rates in Advance, so zero or less is replaced by kSampleRate. Master must
// be group 0: unknown parents fall back to that index and UpdateGroupGains treats it as the root.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
  groups_.push_back(Group{"Master", 0, 0.0f});
  groupGains_.push_back(1.0f);
}

// --- groups and parameters -------------------------------------------------------------

MixerGroup Mixer::AddGroup(std::string_view name, MixerGroup parent) {
  std::lock_guard lock(mutex_);
  // An existing name wins and the requested parent is then ignored, so a repeated call never moves
  // a group in the tree.
  for (std::uint32_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return MixerGroup{this, i};
  // The parent's index is always lower than the new group's, which is the order UpdateGroupGains
  // relies on.
  const std::uint32_t parentIndex =
      parent.mixer == this && parent.index < groups_.size() ? parent.index : 0;
  groups_.push_back(Group{std::string(name), parentIndex, 0.0f});
  groupGains_.push_back(1.0f);
  // The 1.0 just pushed only keeps both vectors the same length; this call replaces it with the
  // gain inherited from the ancestors.
  UpdateGroupGains();
  return MixerGroup{this, static_cast<std::uint32_t>(groups_.size() - 1)};
}

MixerGroup Mixer::FindGroup(std::string_view name) {
  std::lock_guard lock(mutex_);
  for (std::uint32_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return MixerGroup{this, i};
  return {};
}

std::string Mixer::GroupName(MixerGroup group) const {
  std::lock_guard lock(mutex_);
  if (group.mixer != this || group.index >= groups_.size()) return {};
  return groups_[group.index].name;
}

void Mixer::ExposeVolume(std::string_view parameter, MixerGroup group) {
  std::lock_guard lock(mutex_);
  if (group.mixer != this || group.index >= groups_.size()) {
    kx::log::Error("Audio: parameter \"" + std::string(parameter) +
                   "\" not exposed: the group is not on this mixer");
    return;
  }
  for (Parameter& p : parameters_) {
    if (p.name == parameter) {
      // Only the binding moves. The decibels stay with the groups, so neither the old nor the new
      // group changes volume here.
      p.group = group.index;
      return;
    }
  }
  parameters_.push_back(Parameter{std::string(parameter), group.index});
}

bool Mixer::SetFloat(std::string_view parameter, float decibels) {
  std::lock_guard lock(mutex_);
  for (const Parameter& p : parameters_) {
    if (p.name != parameter) continue;
    // Clamping can't bound a NaN, so it is turned into silence first; otherwise it would spread
    // through the gains of every group below. A request for 50 dB is stored as 20, and GetFloat
    // then reads back 20.
    groups_[p.group].decibels =
        std::isnan(decibels) ? kSilenceDb : std::clamp(decibels, kSilenceDb, kMaxGroupDb);
    UpdateGroupGains();
    return true;
  }
  return false;
}

bool Mixer::GetFloat(std::string_view parameter, float& decibels) const {
  std::lock_guard lock(mutex_);
  for (const Parameter& p : parameters_) {
    if (p.name != parameter) continue;
    decibels = groups_[p.group].decibels;
    return true;
  }
  return false;
}

void Mixer::UpdateGroupGains() {
  // Parents are always added before their children, so one pass in order is enough.
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    const float own = DecibelsToGain(groups_[i].decibels);
    // Example: Master at -20 dB (0.1) with a child at -20 dB gives the child 0.1 * 0.1 = 0.01.
    groupGains_[i] = i == 0 ? own : own * groupGains_[groups_[i].parent];
  }
}

// --- voices ----------------------------------------------------------------------------

VoiceHandle Mixer::CreateVoice() {
  std::lock_guard lock(mutex_);
  std::uint32_t index;
  if (!freeVoices_.empty()) {
    index = freeVoices_.back();
    freeVoices_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  // The generation has to survive the reset. Voice{} would set it back to 1, and an old handle to
  // this slot could match the new occupant.
  const std::uint32_t generation = v.generation;
  v = Voice{};
  v.generation = generation;
  v.live = true;
  ++liveVoices_;
  return VoiceHandle{index, generation};
}

void Mixer::DestroyVoice(VoiceHandle voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  // A second destroy with the same handle ends here, so a slot can't enter the free list twice or
  // be counted down twice.
  if (!v) return;
  v->live = false;
  v->state = State::Stopped;
  v->clip.reset();
  // The bump makes every copy of the old handle fail in Find. Zero is skipped on wrap-around
  // because it marks an empty handle.
  if (++v->generation == 0) v->generation = 1;
  freeVoices_.push_back(voice.index);
  --liveVoices_;
}

// The result points into voices_, which CreateVoice may reallocate, so it must not be kept after
// the lock is released.
Mixer::Voice* Mixer::Find(VoiceHandle voice) {
  if (voice.empty() || voice.index >= voices_.size()) return nullptr;
  Voice& v = voices_[voice.index];
  return v.live && v.generation == voice.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const {
  return const_cast<Mixer*>(this)->Find(voice);
}

bool Mixer::IsValid(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  return Find(voice) != nullptr;
}

std::size_t Mixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return liveVoices_;
}

std::size_t Mixer::PlayingCount() const {
  std::lock_guard lock(mutex_);
  // Voices waiting out a delay count as playing, while voices fading out after Stop don't,
  // although they can still be heard.
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.live && IsPlayingState(v.state);
  }));
}

void Mixer::SetClip(VoiceHandle voice, ClipRef clip) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  v->clip = std::move(clip);
  // The old clip is cut without a fade, since a fade would have to read from it. The position is
  // in frames of the old clip and means nothing in the new one.
  v->state = State::Stopped;
  v->position = 0.0;
}

ClipRef Mixer::Clip(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v ? v->clip : nullptr;
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) v->loop = loop;
}

bool Mixer::Loop(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && v->loop;
}

void Mixer::SetVolume(VoiceHandle voice, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice))
    v->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::Volume(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

void Mixer::SetOutput(VoiceHandle voice, MixerGroup group) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  // Unrouted is not the same as routed to Master: index 0 is stored in both cases, but only a
  // routed voice is scaled by Master's gain.
  v->routed = group.mixer == this && group.index < groups_.size();
  v->group = v->routed ? group.index : 0;
}

MixerGroup Mixer::Output(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  if (!v || !v->routed) return {};
  return MixerGroup{const_cast<Mixer*>(this), v->group};
}

void Mixer::PlayDelayed(VoiceHandle voice, float delaySeconds) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  // A clip with no frames is refused because looping in Advance takes a remainder by the frame
  // count.
  if (!v || !v->clip || v->clip->frames() == 0) return;
  // The wait is counted in output frames: 0.5 s at 48 kHz is 24000. Below half a frame it rounds
  // to 0 and the voice starts at once; a NaN delay also becomes 0.
  v->waitFrames = delaySeconds > 0.0f ? static_cast<std::uint64_t>(std::llround(
                                            static_cast<double>(delaySeconds) * sampleRate_))
                                      : 0;
  v->state = v->waitFrames > 0 ? State::Waiting : State::Playing;
  v->position = 0.0;
  // A start begins directly at the target gain, with no ramp, and drops any fade left over from an
  // earlier Stop.
  v->gain = TargetGain(*v);
  v->rampTarget = v->gain;
  v->rampLeft = 0;
  v->tailLeft = 0;
}

void Mixer::Stop(VoiceHandle voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  v->waitFrames = 0;
  // Only a sounding voice needs the fade. Waiting or muted voices stop at once, and a voice
  // already fading is left alone, so repeated stops don't restart its tail.
  if (v->state == State::Playing && v->gain > 0.0f) {
    // Fade the sound out over a few milliseconds instead of cutting it mid-wave.
    v->state = State::Tail;
    v->tailLeft = kRampFrames;
  } else if (v->state != State::Tail) {
    v->state = State::Stopped;
    v->position = 0.0;
  }
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && IsPlayingState(v->state);
}

float Mixer::Time(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  if (!v || v->state != State::Playing) return 0.0f;
  return static_cast<float>(v->position / v->clip->sampleRate);
}

void Mixer::SetTime(VoiceHandle voice, float seconds) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->clip || v->clip->frames() == 0) return;
  const double frames = static_cast<double>(v->clip->frames());
  // A NaN time also ends up as 0 here, because std::max keeps its first argument when the
  // comparison is false.
  double position = std::max(0.0, static_cast<double>(seconds) * v->clip->sampleRate);
  // Seeking to 2.5 s in a 2 s clip lands at 0.5 s when looping, else on the last frame.
  // PlayDelayed rewinds to 0, so a seek has to come after the start.
  position = v->loop ? std::fmod(position, frames) : std::min(position, frames - 1.0);
  v->position = position;
}

float Mixer::ClipLength(VoiceHandle voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  return v && v->clip ? v->clip->length() : 0.0f;
}

float Mixer::TargetGain(const Voice& voice) const {
  return voice.volume * (voice.routed ? groupGains_[voice.group] : 1.0f);
}

// --- output side -----------------------------------------------------------------------

void Mixer::Render(float* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  // Advance adds to the buffer, so it has to start from zero.
  std::fill(out, out + 2 * frames, 0.0f);
  for (Voice& v : voices_)
    if (v.live && v.state != State::Stopped) Advance(v, out, frames);
  // Only the finished sum is clamped, so voices that cancel each other out in part aren't clipped
  // one by one.
  for (std::size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  framesElapsed_ += frames;
}

void Mixer::FillSamples(AudioClip& clip, std::vector<std::int16_t> pcm16) {
  const std::size_t expected =
      clip.standInFrames * static_cast<std::size_t>(std::max(clip.channels, 0));
  // A clip can be filled only once, and the count includes channels: 100 stereo frames need 200
  // samples.
  if (clip.HasSamples() || pcm16.size() != expected || expected == 0) {
    kx::log::Error("Audio: the samples made for \"" + clip.name + "\" do not fit its clip");
    return;
  }
  std::lock_guard lock(mutex_);
  clip.pcm16 = std::move(pcm16);
}

void Mixer::Skip(std::size_t frames) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.live && v.state != State::Stopped) Advance(v, nullptr, frames);
  framesElapsed_ += frames;
}

std::uint64_t Mixer::FramesElapsed() const {
  std::lock_guard lock(mutex_);
  return framesElapsed_;
}

// Moves one voice on by `frames` output frames, mixing into `out` unless it is null.
void Mixer::Advance(Voice& v, float* out, std::size_t frames) {
  std::size_t i = 0;
  if (v.state == State::Waiting) {
    // A delay can end inside a block. With 100 frames left and a block of 512, i becomes 100 and
    // the sound starts at exactly that output frame.
    const std::uint64_t wait = std::min<std::uint64_t>(v.waitFrames, frames);
    v.waitFrames -= wait;
    i = static_cast<std::size_t>(wait);
    if (v.waitFrames > 0) return;
    v.state = State::Playing;
    v.position = 0.0;
    v.gain = TargetGain(v);  // the mix may have changed while it waited
    v.rampTarget = v.gain;
    v.rampLeft = 0;
  }
  if (i >= frames) return;

  const AudioClip& clip = *v.clip;
  const std::size_t clipFrames = clip.frames();
  const double end = static_cast<double>(clipFrames);
  // Clip frames per output frame: a 24 kHz clip on a 48 kHz output moves by 0.5.
  const double step = static_cast<double>(clip.sampleRate) / sampleRate_;

  if (v.state == State::Playing) {
    const float target = TargetGain(v);
    // Compared with the last target, not the current gain; otherwise a ramp still under way would
    // restart with every block and never finish. A new ramp leaves from wherever the gain is now.
    if (target != v.rampTarget) {
      v.rampTarget = target;
      v.rampLeft = kRampFrames;
      v.rampStep = (target - v.gain) / static_cast<float>(kRampFrames);
    }
  }

  if (!out || !clip.HasSamples()) {
    // Nothing to hear (no output, or a stand-in clip): jump straight to where the voice will be.
    const std::size_t count = frames - i;
    if (v.state == State::Tail) {
      const std::uint32_t used =
          static_cast<std::uint32_t>(std::min<std::size_t>(v.tailLeft, count));
      v.tailLeft -= used;
      if (v.tailLeft == 0) {
        v.state = State::Stopped;
        v.position = 0.0;
      }
      return;
    }
    const std::uint32_t ramp = static_cast<std::uint32_t>(std::min<std::size_t>(v.rampLeft, count));
    v.gain += v.rampStep * static_cast<float>(ramp);
    v.rampLeft -= ramp;
    // Landing on the target exactly removes the rounding error built up by the steps.
    if (v.rampLeft == 0) v.gain = v.rampTarget;
    const double next = v.position + step * static_cast<double>(count);
    if (next < end) {
      v.position = next;
    } else if (v.loop) {
      // One jump may pass the end several times: frame 2500 of a 1000-frame loop becomes 500.
      v.position = std::fmod(next, end);
    } else {
      v.state = State::Stopped;
      v.position = 0.0;
    }
    return;
  }

  const float* samples = clip.samples.empty() ? nullptr : clip.samples.data();
  const std::int16_t* pcm = clip.pcm16.data();
  constexpr float kPcmScale = 1.0f / 32767.0f;
  const auto sampleAt = [&](std::size_t k) {
    return samples ? samples[k] : static_cast<float>(pcm[k]) * kPcmScale;
  };
  const bool stereo = clip.channels == 2;
  for (; i < frames; ++i) {
    float gain;
    if (v.state == State::Tail) {
      if (v.tailLeft == 0) {
        v.state = State::Stopped;
        v.position = 0.0;
        return;
      }
      // The gain is frozen during the tail and scaled from 240/240 down to 1/240; the frame after
      // that stops the voice.
      gain = v.gain * static_cast<float>(v.tailLeft) / static_cast<float>(kRampFrames);
      --v.tailLeft;
    } else {
      if (v.rampLeft > 0) {
        v.gain += v.rampStep;
        if (--v.rampLeft == 0) v.gain = v.rampTarget;
      }
      gain = v.gain;
    }

    // Linear interpolation between neighbouring frames: position 10.25 takes 75% of frame 10 and
    // 25% of frame 11.
    const std::size_t i0 = static_cast<std::size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i0));
    std::size_t i1 = i0 + 1;
    // After the last frame a loop blends into frame 0, while a one-shot holds its last frame
    // instead of reading past the end.
    if (i1 >= clipFrames) i1 = v.loop ? 0 : i0;
    float left, right;
    if (stereo) {
      const float l0 = sampleAt(2 * i0), r0 = sampleAt(2 * i0 + 1);
      left = l0 + (sampleAt(2 * i1) - l0) * frac;
      right = r0 + (sampleAt(2 * i1 + 1) - r0) * frac;
    } else {
      const float s0 = sampleAt(i0);
      left = right = s0 + (sampleAt(i1) - s0) * frac;
    }
    out[2 * i] += left * gain;
    out[2 * i + 1] += right * gain;

    v.position += step;
    if (v.position >= end) {
      if (v.loop) {
        // The remainder keeps the fraction of a frame, so a loop doesn't drift over many rounds.
        v.position = std::fmod(v.position, end);
      } else {
        v.state = State::Stopped;
        v.position = 0.0;
        return;
      }
    }
  }
}

}  // namespace kx::audio
