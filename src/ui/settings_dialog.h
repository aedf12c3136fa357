// Settings: the music and sound switches. Registered as DialogType::Settings; opened from the
// HUD's settings button and the more menu's settings entry.
//
// Each opening shows the stored "BGM" and "SFX" (1 = on, the default when absent). A toggle
// stores its new value (flushed at once) and sets its mixer's parameter of the same name:
// 0 dB on, -80 dB (silence) off, so the sound stops or comes back while it plays. Each toggle
// has two children: child 0 the "on" look, child 1 the "off" look. RESTORE PURCHASES runs
// `restorePurchases`, which the scene sets to the shop's restore (what this install owns).
#pragma once

#include <functional>
#include <string_view>

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "ui/dialog.h"

namespace Kestrix {

class Settings : public Dialog {
 public:
  static constexpr std::string_view kMusicKey = "BGM";
  static constexpr std::string_view kSoundKey = "SFX";

  Settings() : Dialog(DialogType::Settings) {}

  kx::engine::Ref<kx::ui::UIToggle> musicToggle;
  kx::engine::Ref<kx::ui::UIToggle> sfxToggle;
  kx::engine::Ref<kx::ui::UIButton> closeButton;
  kx::engine::Ref<kx::ui::UIButton> restoreButton;  // gives back the packs this install owns
  std::function<void()> restorePurchases;           // the shop's restore, set by the scene

  void PressMusicToggle();
  void PressSFXToggle();
  void updateUIMusic(bool isMusicOn);
  void updateUISFX(bool isOn);
  void PressCancel();
  void PressRestore();

  void BindButtons() override;

 protected:
  void OnShown() override;

 private:
  ButtonBinding closeBinding_, restoreBinding_;
  kx::ui::ListenerId musicListener_ = 0, sfxListener_ = 0;
  kx::engine::Ref<kx::ui::UIToggle> boundMusic_, boundSfx_;
};

}  // namespace Kestrix
