/*
 * Keeps two sound switches in step with the settings store. OnShown binds the controls, reads both
 * stored values and sets the toggles and their pictures from them. A later tap goes the other way:
 * the toggle's listener calls a press handler, which stores the new state, has the audio handler
 * reapply its mixers and swaps the picture. The close and restore buttons go through their own
 * bindings.
 */
#include "ui/settings_dialog.h"

#include "device/audio_handler.h"
#include "device/sounds.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {

namespace {

void ShowLook(kx::ui::UIToggle* toggle, bool on) {
  if (!toggle) return;
  // The size checks let a toggle with one child, or none, go without the missing picture.
  const auto& children = toggle->gameObject().children();
  if (children.size() > 0) children[0]->SetActive(on);
  if (children.size() > 1) children[1]->SetActive(!on);
}

void Store(std::string_view key, bool on) {
  kx::storage::Settings().SetInt(key, on ? 1 : 0);
  kx::storage::Settings().Flush();
  // The mixers follow the store at once, so a playing sound goes quiet (or comes back) now.
  if (AudioHandler* audio = AudioHandler::instance.get()) audio->ApplyStoredMixerSettings();
}

// Moves a toggle's listener to `toggle` when the scene wired another one.
void Listen(kx::engine::Ref<kx::ui::UIToggle>& bound, kx::ui::ListenerId& id,
            kx::ui::UIToggle* toggle, std::function<void()> handler) {
  // BindButtons runs at each showing, so this return keeps a toggle from gaining a second
  // listener, which would handle one tap twice.
  if (bound.get() == toggle) return;
  if (kx::ui::UIToggle* old = bound.get()) old->onValueChanged.RemoveListener(id);
  // The id belongs to the toggle held in `bound`, so both change together; a mismatched pair would
  // make the next removal miss its listener.
  bound = toggle;
  id = toggle
           ? toggle->onValueChanged.AddListener([handler = std::move(handler)](bool) { handler(); })
           : 0;
}

}  // namespace

void Settings::BindButtons() {
  closeBinding_.Bind(closeButton.get(), [this] { PressCancel(); });
  restoreBinding_.Bind(restoreButton.get(), [this] { PressRestore(); });
  Listen(boundMusic_, musicListener_, musicToggle.get(), [this] { PressMusicToggle(); });
  Listen(boundSfx_, sfxListener_, sfxToggle.get(), [this] { PressSFXToggle(); });
}

void Settings::OnShown() {
  BindButtons();
  // An absent key reads as 1, so it counts as on; a stored value other than 1 shows as off.
  const bool music = kx::storage::Settings().GetInt(kMusicKey, 1) == 1;
  const bool sound = kx::storage::Settings().GetInt(kSoundKey, 1) == 1;
  // Set without notifying, since a notification would run the press handlers and make opening the
  // dialog store values and play a tap.
  if (kx::ui::UIToggle* t = musicToggle.get()) t->SetIsOnWithoutNotify(music);
  if (kx::ui::UIToggle* t = sfxToggle.get()) t->SetIsOnWithoutNotify(sound);
  updateUIMusic(music);
  updateUISFX(sound);
}

void Settings::PressMusicToggle() {
  sound::Tap();
  const bool on = musicToggle ? musicToggle->isOn() : true;
  Store(kMusicKey, on);
  updateUIMusic(on);
}

void Settings::PressSFXToggle() {
  const bool on = sfxToggle ? sfxToggle->isOn() : true;
  Store(kSoundKey, on);
  sound::Tap();  // after the switch: switching sound on is heard, switching it off is not
  updateUISFX(on);
}

void Settings::updateUIMusic(bool isMusicOn) { ShowLook(musicToggle.get(), isMusicOn); }
void Settings::updateUISFX(bool isOn) { ShowLook(sfxToggle.get(), isOn); }

void Settings::PressRestore() {
  sound::Tap();
  if (restorePurchases) restorePurchases();
}

void Settings::PressCancel() {
  sound::Tap();
  Close();
}

}  // namespace Kestrix
