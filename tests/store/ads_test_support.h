// A scene with the advertising manager over a scripted stand-in network, stepped frame by
// frame, with its own data folder (the no-ads flag lives in the settings store) and, when a
// test writes one, its own "ads_config".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/ad_network.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "store/ads_manager.h"
#include "store/ads_max_provider.h"
#include "support/scratch_folder.h"

namespace ads_test {

using kx::sdk::AdKind;
using kx::sdk::LoadOutcome;
using VantorGamePackage::AdsManager;
using VantorGamePackage::MaxProvider;

// Exact in binary and shorter than the engine's longest frame, so game time and the network's
// unscaled clock stay equal.
constexpr float kFrame = 0.25f;

inline kx::sdk::AdNetworkBehaviour InstantNetwork() {
  kx::sdk::AdNetworkBehaviour b;
  b.initLatencySeconds = 0.0f;
  b.loadLatencySeconds = 0.0f;
  b.loadFailureRate = 0.0f;
  b.rewardedSeconds = 5.0f;
  b.interstitialSeconds = 3.0f;
  b.closeButtonDelaySeconds = 1.0f;
  return b;
}

class AdsSceneTest : public ::testing::Test {
 protected:
  AdsSceneTest() : network(InstantNetwork()), scope(network) {
    network.SetScripted(true);
    network.SetLoadObserver(
        [this](const kx::sdk::AdNetwork::LoadRequest& r) { requests.push_back(r); });
  }
  void SetUp() override {
    data.emplace();
    kx::storage::ReopenSettings();
  }
  void TearDown() override {
    if (assets) kx::storage::SetAssetsFolder(previousAssets);
    data.reset();
    kx::storage::ReopenSettings();
  }

  // Serves "ads_config" from a scratch assets folder for the rest of the test.
  void UseAdsConfig(const std::string& text) {
    if (!assets) {
      previousAssets = kx::storage::AssetsFolder();
      assets = std::make_unique<kx::test::ScratchFolder>();
      kx::storage::SetAssetsFolder(assets->Path());
    }
    std::ofstream(*assets / "ads_config.json") << text;
  }

  // Adds the manager, runs the first frame (scene start, SDK initialisation) and one more, in
  // which the first loads answer as scripted.
  AdsManager& Start(bool usingMax = true) {
    auto& object = engine.CreateObject("Ads");
    AdsManager& made = object.AddComponent<AdsManager>();
    made.isUsingMax = usingMax;
    engine.Step(kFrame);
    engine.Step(kFrame);
    return made;
  }
  // Scripts loads of a kind and lets them answer.
  void Answer(AdKind kind, std::initializer_list<LoadOutcome> outcomes) {
    network.ScriptLoads(kind, outcomes);
    engine.Step(kFrame);
  }
  MaxProvider* Provider(AdsManager& manager) {
    return dynamic_cast<MaxProvider*>(manager.adsProvider.get());
  }
  void Frames(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  std::vector<kx::sdk::AdNetwork::LoadRequest> RequestsOf(AdKind kind) const {
    std::vector<kx::sdk::AdNetwork::LoadRequest> out;
    for (const auto& r : requests)
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  // The stored settings as a fresh run would read them from disk.
  int StoredRemoveAds() const {
    kx::storage::PlayerFilesWriter().Drain();  // the run's settings are written in the background
    kx::storage::SettingsStore onDisk(kx::storage::Settings().File());
    return onDisk.GetInt("REMOVE_ADS", -1);
  }

  kx::sdk::AdNetwork network;
  kx::sdk::ScopedAdNetwork scope;
  std::vector<kx::sdk::AdNetwork::LoadRequest> requests;
  std::optional<kx::test::ScopedDataFolder> data;
  std::unique_ptr<kx::test::ScratchFolder> assets;
  std::filesystem::path previousAssets;
  kx::engine::Engine engine;
};

}  // namespace ads_test
