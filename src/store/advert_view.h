// AdvertView: what the player sees and taps of the run's advert network (kx::sdk::Ads()): the
// full-screen advert while one plays, and the banner strip while the banner is shown.
//
// Every frame the view brings its layer in line with the network, reading nothing but the
// network's own state:
//   - the card (full screen, over every dialog) is shown exactly while Overlay() is set; it
//     carries the "Ad" marker, the seconds left, how much has played, and a made-up product;
//   - the close button is there only while the advert allows closing (CanClose()); tapping
//     it closes the advert (CloseOverlay()), tapping the product clicks it (ClickOverlay());
//   - the banner strip is shown while the banner of the game's banner unit is visible and
//     loaded, at the edge its position names; tapping it clicks the banner.
// Input: while an advert plays the card's backdrop takes every tap on the screen, so only the
// advert's own buttons act. TapsHeldForAdvert is the tap router's guard for the moments the
// card cannot take them (the frame an advert opens, before the card is up); 3D picks are off
// for the whole advert (see services_build.cpp).
//
// Nothing allocates per frame: texts change only when the second they show changes.
// The scene builds the layer and fills in the references (scene/advert_build.cpp).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/ui.h"

namespace Kestrix {

class AdvertView : public kx::engine::Component {
 public:
  template <typename T>
  using Ref = kx::engine::Ref<T>;

  static constexpr std::string_view kAdMarker = "Ad";
  static constexpr kx::engine::Vec2 kBannerSize{1080.0f, 150.0f};  // reference units
  // Where the strip's centre sits from the anchor of its position: flush with that edge.
  static kx::engine::Vec2 BannerOffset(kx::engine::Vec2 anchor);

  Ref<kx::engine::GameObject> card;       // the full-screen advert
  Ref<kx::ui::UIText> countdown;          // "Reward in 3" / "Ad ends in 3"
  Ref<kx::ui::UIImage> progress;          // fill: the part played
  Ref<kx::ui::UIText> hint;               // rewarded: what closing early costs
  Ref<kx::ui::UIButton> closeButton;      // shown only while the advert may be closed
  Ref<kx::ui::UIButton> productButton;    // the advert itself
  Ref<kx::engine::GameObject> banner;     // the banner strip
  Ref<kx::ui::UIImage> bannerBackground;  // takes the banner's colour
  Ref<kx::ui::UIButton> bannerButton;
  // Answers the banner unit the game shows (empty: none).
  std::function<std::string_view()> bannerUnit;

  // The card is on screen, taking the taps of a playing advert.
  bool Covers() const;

  void PressClose();
  void PressProduct();
  void PressBanner();

  // Brings the layer in line with the network; runs every frame, and may be called at once.
  void Refresh();

 protected:
  void OnStart() override;
  void OnFrame() override { Refresh(); }

 private:
  void refreshCard(const kx::sdk::AdOverlay* overlay);
  void refreshBanner();

  ButtonBinding closeBinding_, productBinding_, bannerBinding_;
  int shownSeconds_ = -1;
  kx::sdk::AdKind shownKind_ = kx::sdk::AdKind::Rewarded;
  kx::sdk::BannerPosition bannerPosition_ = kx::sdk::BannerPosition::TopCenter;
};

// The tap router's guard: true while an advert plays and its card is not yet there to take
// the taps (so nothing under it is tapped in the meantime).
bool TapsHeldForAdvert(const kx::engine::Engine& engine);

}  // namespace Kestrix
