// A small world for the screens' tests: an engine stepped with an exact frame time, a fresh
// data folder, the dialog manager, a game manager holding the record (kept from starting its
// own start sequence), an advertising manager over a scripted provider, a recording analytics
// SDK and an audio handler whose every sound is a named clip, so a test can tell which sounds
// were played and in which order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "device/audio_handler.h"
#include "floor/kestrix_manager.h"
#include "online/analytics_manager.h"
#include "online/firebase_services_helper.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "store/ads_manager.h"
#include "support/scratch_folder.h"
#include "ui/ui_manager.h"

namespace Kestrix::testing_ui {

// Records every event the game sends.
struct RecordingAnalytics : kx::sdk::AnalyticsSdk {
  std::vector<std::string> names;
  void LogEvent(std::string_view name, std::span<const kx::sdk::AnalyticsParameter>) override {
    names.emplace_back(name);
  }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogLoginEvent() override {}
};

// An ad network the test drives by hand: what is loaded, and how a shown advert ends.
class ScriptedAds : public VantorGamePackage::AdsProvider {
 public:
  bool rewardedLoaded = false;
  bool interstitialLoaded = false;
  int rewardedShows = 0;
  int interstitialShows = 0;

  // The rewarded advert on screen is watched to its end: the reward is reported.
  void WatchToEnd() {
    if (auto rewarded = std::exchange(pendingReward_, nullptr)) rewarded(true);
  }
  // The player closes it before the end: the network reports nothing.
  void CloseEarly() { pendingReward_ = nullptr; }
  // The interstitial on screen has been shown.
  void FinishInterstitial() {
    if (auto done = std::exchange(pendingInterstitial_, nullptr)) done();
  }
  bool RewardedOnScreen() const { return static_cast<bool>(pendingReward_); }

  void SetNoAds(bool noAds) override { isNoAds = noAds; }
  void LoadAllAds() override {}
  void ShowBanner(bool) override {}
  void ShowInterstitial(std::function<void()> completed) override {
    ++interstitialShows;
    pendingInterstitial_ = std::move(completed);
  }
  void ShowRewardVideo(std::function<void(bool)> rewarded, std::string_view) override {
    ++rewardedShows;
    pendingReward_ = std::move(rewarded);
  }
  bool IsRewardVideoLoaded() const override { return rewardedLoaded; }
  bool IsInterstitialLoaded() const override { return interstitialLoaded; }

 private:
  std::function<void(bool)> pendingReward_;
  std::function<void()> pendingInterstitial_;
};

inline Configuration TestConfiguration() {
  Configuration config;
  config.robotSprite = "icon_robot";
  config.goldTimeSprite = "icon_gold";
  config.rubySprite = "icon_ruby";
  config.moneySprite = "icon_cash";
  return config;
}

class UiWorld : public testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 64.0f;

  UiWorld() : folder_("ui") {
    kx::storage::SetDataFolder(folder_.Path());
    kx::storage::ReopenSettings();
    Configuration::Install(TestConfiguration());

    auto& services = engine.CreateObject("services");
    VantorGamePackage::FirebaseServicesHelper::Instance().isInited = true;
    VantorGamePackage::AnalyticsManager::Instance().isUsingFirebase = true;

    auto& audioObject = engine.CreateObject("audio", &services);
    audio = &audioObject.AddComponent<AudioHandler>(mixer);
    for (const auto& [name, field] : kAudioSettingsFields) {
      auto clip = std::make_shared<kx::audio::AudioClip>();
      clip->name = std::string(name);
      clip->samples.assign(static_cast<std::size_t>(10 * kx::audio::kSampleRate), 0.1f);
      (audio->audioSettings.*field).clip = clip;
    }

    auto& adsObject = engine.CreateObject("ads");
    adsManager = &adsObject.AddComponent<VantorGamePackage::AdsManager>();
    adsManager->isUsingMax = false;
    ads = &adsObject.AddComponent<ScriptedAds>();
    adsManager->adsProvider = ads;

    // The record the screens read; the manager's own start sequence never runs here.
    auto& managerObject = engine.CreateObject("manager");
    manager = &managerObject.AddComponent<KestrixManager>();
    manager->SetEnabled(false);
    // The local save writes only an existing file: the first load makes it.
    LoadSaveData::LoadPlayerData();

    auto& uiObject = engine.CreateObject("ui");
    ui = &uiObject.AddComponent<UIManager>();
    dialogs = &uiObject.AddComponent<DialogManager>();
    ui->dialogManager = dialogs;
  }

  ~UiWorld() override {
    kx::storage::Settings().DeleteAll();
    Configuration::Unload();
  }

  // Steps whole frames of 1/64 s (exact in binary, so waits end on known frames).
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }

  // A dialog root (hidden unless asked) carrying its ViewBase and the dialog component T,
  // registered with the dialog manager.
  template <typename T>
  T& AddDialog(DialogType type, bool shown = false) {
    return AddRoot(type, shown).AddComponent<T>();
  }
  // A registered dialog root with no dialog component (a dialog of a later screen).
  kx::engine::GameObject& AddRoot(DialogType type, bool shown = false) {
    auto& root = engine.CreateObject(std::string(DialogTypeName(type)));
    root.SetActive(shown);
    auto& view = root.AddComponent<ViewBase>();
    view.dialogType = type;
    dialogs->listDialogs.emplace_back(view);
    return root;
  }

  kx::engine::GameObject& Child(kx::engine::GameObject& parent, std::string name,
                                bool active = true) {
    auto& object = engine.CreateObject(std::move(name), &parent);
    object.SetActive(active);
    return object;
  }
  kx::ui::UIText& TextUnder(kx::engine::GameObject& parent, std::string name) {
    return Child(parent, std::move(name)).AddComponent<kx::ui::UIText>();
  }
  // An object carrying a button, for dialogs whose buttons are authored as objects.
  kx::engine::GameObject& ButtonUnder(kx::engine::GameObject& parent, std::string name,
                                      bool active = true) {
    auto& object = Child(parent, std::move(name), active);
    object.AddComponent<kx::ui::UIButton>();
    return object;
  }
  static bool ClickOn(kx::engine::GameObject* object) {
    auto* button = object ? object->GetComponent<kx::ui::UIButton>() : nullptr;
    return button && button->Click();
  }

  // Names of the pooled sounds played so far, in the order they were first played.
  std::vector<std::string> SoundsInOrder() const {
    std::vector<std::string> names;
    for (const auto& voice : audio->listAudio)
      if (voice && voice->clip()) names.push_back(voice->clip()->name);
    return names;
  }
  bool Playing(std::string_view name) const {
    const auto* voice = audio->PooledVoice(name);
    return voice && voice->isPlaying();
  }
  // One-shot voices of that clip still alive (clips last 10 s).
  int OneShots(std::string_view name) const {
    int count = 0;
    for (const auto& component : audio->gameObject().components()) {
      auto* voice = dynamic_cast<kx::audio::AudioSourceComponent*>(component.get());
      if (!voice || !voice->clip() || voice->clip()->name != name) continue;
      bool pooled = false;
      for (const auto& p : audio->listAudio) pooled = pooled || p.get() == voice;
      if (!pooled && !voice->IsDestroying()) ++count;
    }
    return count;
  }

  // The game manager's start sequence loads the record (as in play), so the save policy's
  // saves write it from then on (they write nothing before).
  void LoadRecord() {
    manager->SetEnabled(true);
    Run(KestrixManager::kStartDelay + 0.25);
  }
  // The save file once the save worker has written everything asked of it.
  PlayerData SavedNow() {
    LoadSaveData::WaitForSaves();
    return SavedRecord();
  }

  // The record on disk once every save asked for so far is written (saves never wait on the
  // frame).
  PlayerData SavedRecord() const {
    LoadSaveData::WaitForSaves();
    std::string text = kx::storage::ReadWholeFile(LoadSaveData::filePlayerPath()).value_or("");
    return kx::json::ParseRecord<PlayerData>(text).value_or(PlayerData{});
  }

  kx::test::ScratchFolder folder_;
  kx::audio::Mixer mixer;  // outlives the engine and the voices on its objects
  RecordingAnalytics analytics;
  kx::sdk::ScopedAnalyticsSdk analyticsScope{analytics};
  kx::engine::Engine engine;
  AudioHandler* audio = nullptr;
  VantorGamePackage::AdsManager* adsManager = nullptr;
  ScriptedAds* ads = nullptr;
  KestrixManager* manager = nullptr;
  UIManager* ui = nullptr;
  DialogManager* dialogs = nullptr;
};

}  // namespace Kestrix::testing_ui
