// The SDL device output. SDL calls Pull on its own audio thread; the mixer's lock keeps the
// game's calls and the callback apart, and Render does not allocate.
#include <SDL2/SDL.h>

#include <string>

#include "platform/audio/output.h"
#include "platform/log/log.h"

namespace kx::audio {
namespace {

class SdlOutput final : public AudioOutput {
 public:
  SdlOutput(SDL_AudioDeviceID device, std::string name) : device_(device), name_(std::move(name)) {}
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;

  void Advance(double /*seconds*/) override {}
  bool HasDevice() const override { return true; }
  std::string Describe() const override { return "SDL: " + name_; }

  static void Pull(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    mixer->Render(reinterpret_cast<float*>(stream), frames);
  }

 private:
  SDL_AudioDeviceID device_;
  std::string name_;
};

std::unique_ptr<AudioOutput> Silent(Mixer& mixer, const std::string& why) {
  kx::log::Info("Audio: no sound device (" + why + "), playing silently");
  return std::make_unique<SilentOutput>(mixer);
}

}  // namespace

std::unique_ptr<AudioOutput> OpenDeviceOutput(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silent(mixer, SDL_GetError());

  SDL_AudioSpec wanted{};
  wanted.freq = mixer.sampleRate();
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 512;  // about 10 ms at 48 kHz
  wanted.callback = &SdlOutput::Pull;
  wanted.userdata = &mixer;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the card wants, so Render always sees
  // interleaved stereo float at the mixer's rate.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Silent(mixer, why);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  auto output = std::make_unique<SdlOutput>(device, driver ? driver : "default");
  SDL_PauseAudioDevice(device, 0);
  kx::log::Info("Audio: " + output->Describe());
  return output;
}

}  // namespace kx::audio
