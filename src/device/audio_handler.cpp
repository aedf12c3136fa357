/*
 * Plays sounds through audio sources it adds to its own game object. Play and PlayList go through
 * startPooled, which reuses the voice PooledVoice finds or adds one and records it in listAudio;
 * PLayOneShot adds an unrecorded voice and schedules its removal. Callbacks are timed from clip
 * length and delay, not from the voice's state, so StopSound does not cancel them. The channels
 * must be assigned before OnStart, which skips the stored switch of an empty channel.
 */
#include "device/audio_handler.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "core/animation_helper.h"
#include "platform/context/game_context.h"
#include "platform/device/vibration.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {

namespace {

// Kept in the game's context and not in a static, so the live handler belongs to one game.
struct LiveAudioHandler {
  kx::engine::Ref<AudioHandler> handler;
};

kx::engine::Ref<AudioHandler>& Live() {
  return kx::context::Current().Get<LiveAudioHandler>().handler;
}

}  // namespace

// Looked up afresh on every call, which is why the constexpr `instance` needs no state.
AudioHandler* AudioHandler::LiveHandler::get() const { return Live().get(); }

AudioHandler::AudioHandler(kx::audio::Mixer& mixer) : mixer_(&mixer) {}

void AudioHandler::OnCreate() {
  Live() = this;
  ClearPlayList();
}

void AudioHandler::OnStart() { ApplyStoredMixerSettings(); }

void AudioHandler::OnDestroy() {
  // A newer handler may already have taken the place in its OnCreate; the older one's end must not
  // clear it.
  if (Live().get() == this) Live().reset();
}

float AudioHandler::SwitchDecibels(int storedValue) {
  return storedValue == 1 ? kOnDecibels : kOffDecibels;
}

void AudioHandler::ApplyStoredMixerSettings() {
  auto& settings = kx::storage::Settings();
  if (sfxChannel) sfxChannel.mixer->SetFloat("SFX", SwitchDecibels(settings.GetInt("SFX", 1)));
  if (musicChannel) musicChannel.mixer->SetFloat("BGM", SwitchDecibels(settings.GetInt("BGM", 1)));
}

AudioHandler::Voice* AudioHandler::PooledVoice(std::string_view clipName) const {
  for (const auto& ref : listAudio) {
    Voice* voice = ref.get();
    // An entry can outlive its voice. Passing over it lets startPooled make a new voice instead of
    // restarting one that is going away.
    if (!voice || voice->IsDestroying()) continue;
    const Clip clip = voice->clip();
    if (clip && clip->name == clipName) return voice;
  }
  return nullptr;
}

AudioHandler::Voice& AudioHandler::addVoice(const Clip& clip, bool isLoop, float volume,
                                            Group output) {
  Voice& voice = gameObject().AddComponent<Voice>(*mixer_);
  voice.SetClip(clip);
  voice.SetLoop(isLoop);
  voice.SetVolume(volume);
  voice.SetOutput(output);
  return voice;
}

AudioHandler::Voice& AudioHandler::startPooled(const Clip& clip, float delay, bool isLoop,
                                               float volume, Group output) {
  if (!output) output = defaulChannel;
  Voice* voice = PooledVoice(clip->name);
  if (voice) {
    // Same name, same voice: it keeps the clip it was made with.
    voice->SetLoop(isLoop);
    voice->SetVolume(volume);
    voice->SetOutput(output);
  } else {
    voice = &addVoice(clip, isLoop, volume, output);
    listAudio.emplace_back(voice);
  }
  voice->PlayDelayed(delay);
  return *voice;
}

void AudioHandler::Play(const Clip& clip, float delay, bool isLoop, float volume, Group output,
                        Callback callback) {
  assert(clip && "Play needs a clip");
  if (!clip) return;
  kx::log::Trace("Play = " + clip->name);
  startPooled(clip, delay, isLoop, volume, output);
  if (callback) AnimationHelper::playAfterDelay(*this, clip->length() + delay, std::move(callback));
}

void AudioHandler::Play(const AudioContent& entry, float delay, bool isLoop, Callback callback) {
  Play(entry.clip, delay, isLoop, entry.volume, entry.output, std::move(callback));
}

void AudioHandler::PLayOneShot(const Clip& clip, float volume, Group output) {
  assert(clip && "PLayOneShot needs a clip");
  if (!clip) return;
  // On an inactive object nothing can play and nothing could remove the voice later.
  if (!gameObject().activeInHierarchy()) return;
  Voice& voice = addVoice(clip, false, volume, output);
  voice.Play();
  // ClearPlayList may destroy the voice before the time is up, so the routine holds a Ref and
  // checks it; a raw pointer could dangle.
  kx::engine::Ref<Voice> done(voice);
  AnimationHelper::playAfterDelay(*this, clip->length(), [done] {
    if (Voice* v = done.get()) v->engine().Destroy(*v);
  });
}

void AudioHandler::StopSound(const Clip& clip) {
  if (!clip) return;
  // One-shot voices are not in the pool, so those of the same clip play on.
  if (Voice* voice = PooledVoice(clip->name); voice && voice->isPlaying()) voice->Stop();
}

void AudioHandler::PlayList(const std::vector<Clip>& audioClips, float delay, bool isLoop,
                            float volume, Group output, ClipCallback callback,
                            Callback callbackAll) {
  if (!output) output = defaulChannel;
  // Null clips are skipped below, so counting them would keep `done` from ever reaching `total`.
  // With no real clip in the list nothing is scheduled and callbackAll does not run.
  const auto total = static_cast<std::size_t>(std::count_if(
      audioClips.begin(), audioClips.end(), [](const Clip& c) { return c != nullptr; }));
  // Shared by the routines of this one call, which run after it has returned; each play list has
  // its own count.
  auto done = std::make_shared<std::size_t>(0);
  float t = delay;
  for (const Clip& clip : audioClips) {
    assert(clip && "PlayList needs clips");
    if (!clip) continue;
    startPooled(clip, t, isLoop, volume, output);
    // With delay 0.5 and clips of 2 and 3 seconds, the starts are at 0.5 and 3.0 and the callbacks
    // at 3.0 and 6.5: a clip's callback falls due when the next clip starts.
    t += clip->length() + delay;
    AnimationHelper::playAfterDelay(*this, t, [clip, total, done, callback, callbackAll] {
      if (callback) callback(clip);
      if (++*done == total && callbackAll) callbackAll();
    });
  }
}

void AudioHandler::ClearPlayList() {
  // Gather first: outside a frame Destroy takes effect at once and edits the list.
  std::vector<Voice*> voices;
  // Walks the object's components and not listAudio, so one-shot voices and sources the handler
  // did not make go too.
  for (const auto& component : gameObject().components())
    if (auto* voice = dynamic_cast<Voice*>(component.get()); voice && !voice->IsDestroying())
      voices.push_back(voice);
  for (Voice* voice : voices) engine().Destroy(*voice);
  // The pool held these very sources; keeping their entries would leave it pointing at
  // destroyed voices.
  listAudio.clear();
}

bool AudioHandler::IsVibration() const { return kx::storage::Settings().GetInt("Vibrate", 1) == 1; }

void AudioHandler::Vibrate() {
  if (IsVibration()) kx::device::Vibrate();
}

}  // namespace Kestrix
