/*
 * Mirrors the advert network's state onto the full-screen card and the banner strip, and turns
 * taps on them into calls back to the network. Refresh hands the current overlay to refreshCard,
 * then lets refreshBanner look up the game's banner. The remembered second, advert kind and banner
 * position serve only to skip writing what is already on screen.
 */
#include "store/advert_view.h"

#include <cmath>
#include <string>

#include "platform/ui/ui.h"

namespace Kestrix {
namespace {

namespace engine = kx::engine;
namespace render = kx::render;
namespace sdk = kx::sdk;
namespace ui = kx::ui;
using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using render::Color;

// Where the strip sits on the screen, as a fraction of it from the bottom left.
constexpr Vec2 kTopCentre{0.5f, 1.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottomCentre{0.5f, 0.0f};

Vec2 BannerAnchor(sdk::BannerPosition position) {
  switch (position) {
    case sdk::BannerPosition::TopLeft:
    case sdk::BannerPosition::TopCenter:
    case sdk::BannerPosition::TopRight: return kTopCentre;
    case sdk::BannerPosition::Centered: return kCentre;
    case sdk::BannerPosition::BottomLeft:
    case sdk::BannerPosition::BottomCenter:
    case sdk::BannerPosition::BottomRight: return kBottomCentre;
  }
  return kTopCentre;
}

// Accepts a null object, and touches the object only on a real change, because Refresh asks for
// the same state frame after frame.
void SetActive(GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

Vec2 AdvertView::BannerOffset(Vec2 anchor) {
  // The strip is 150 units high: at the top anchor (y = 1) its centre moves down 75, at the bottom
  // anchor (y = 0) up 75, so the whole strip stays on the screen.
  if (anchor.y >= 1.0f) return {0.0f, -kBannerSize.y * 0.5f};
  if (anchor.y <= 0.0f) return {0.0f, kBannerSize.y * 0.5f};
  return {0.0f, 0.0f};
}

// Looks at the whole hierarchy, so a card that is switched on under a hidden parent does not count
// as covering.
bool AdvertView::Covers() const {
  const GameObject* shown = card.get();
  return isActiveAndEnabled() && shown && shown->activeInHierarchy();
}

void AdvertView::PressClose() {
  // The network refuses while the close button is not allowed yet; either way the layer
  // follows at once, so the frame's later taps meet what is really on screen.
  sdk::Ads().CloseOverlay();
  Refresh();
}

void AdvertView::PressProduct() { sdk::Ads().ClickOverlay(); }

void AdvertView::PressBanner() {
  if (!bannerUnit) return;
  const std::string_view unit = bannerUnit();
  if (!unit.empty()) sdk::Ads().ClickBanner(unit);
}

void AdvertView::OnStart() {
  closeBinding_.Bind(closeButton.get(), [this] { PressClose(); });
  productBinding_.Bind(productButton.get(), [this] { PressProduct(); });
  bannerBinding_.Bind(bannerButton.get(), [this] { PressBanner(); });
  Refresh();
}

void AdvertView::Refresh() {
  refreshCard(sdk::Ads().Overlay());
  refreshBanner();
}

void AdvertView::refreshCard(const sdk::AdOverlay* overlay) {
  SetActive(card.get(), overlay != nullptr);
  if (!overlay) {
    // No countdown shows -1, so the next advert writes its text even if it starts on the second
    // the last one ended on.
    shownSeconds_ = -1;
    return;
  }
  const bool rewarded = overlay->kind == sdk::AdKind::Rewarded;
  // Rounded up: 2.1 seconds left reads 3, and 0 appears only when no time is left.
  const int seconds = static_cast<int>(std::ceil(overlay->SecondsLeft()));
  if (ui::UIText* text = countdown.get();
      text && (seconds != shownSeconds_ || overlay->kind != shownKind_)) {
    text->text = rewarded ? "Reward in " : "Ad ends in ";
    text->text += std::to_string(seconds);
    shownSeconds_ = seconds;
    shownKind_ = overlay->kind;
  }
  // 3 seconds played of 12 fills 0.25 of the bar. An advert without a length shows a full bar,
  // which also avoids dividing by zero.
  if (ui::UIImage* bar = progress.get())
    bar->SetFillAmount(
        overlay->lengthSeconds > 0.0f ? overlay->elapsedSeconds / overlay->lengthSeconds : 1.0f);
  const bool closable = overlay->CanClose();
  if (ui::UIButton* close = closeButton.get()) SetActive(&close->gameObject(), closable);
  if (ui::UIText* warning = hint.get())
    SetActive(&warning->gameObject(), rewarded && closable && overlay->SecondsLeft() > 0.0f);
}

void AdvertView::refreshBanner() {
  GameObject* strip = banner.get();
  if (!strip) return;
  const sdk::BannerView* shown = nullptr;
  if (bannerUnit) {
    const std::string_view unit = bannerUnit();
    if (!unit.empty()) shown = sdk::Ads().Banner(unit);
  }
  const bool visible = shown && shown->visible && shown->loaded;
  SetActive(strip, visible);
  if (!visible) return;
  if (ui::UIImage* background = bannerBackground.get())
    background->color =
        Color{shown->background.r, shown->background.g, shown->background.b, shown->background.a};
  // The remembered position starts as TopCenter, so a banner first shown there is not placed here
  // and keeps the rectangle the strip was built with.
  if (shown->position != bannerPosition_) {
    bannerPosition_ = shown->position;
    if (auto* rect = strip->GetComponent<ui::UIRect>()) {
      const Vec2 anchor = BannerAnchor(bannerPosition_);
      rect->Place(anchor, BannerOffset(anchor), kBannerSize);
    }
  }
}

bool TapsHeldForAdvert(const Engine& engine) {
  if (!sdk::Ads().Overlay()) return false;
  const AdvertView* view = engine.FindObjectOfType<AdvertView>();
  // A scene without an AdvertView also holds the taps for as long as the advert plays.
  return !(view && view->Covers());
}

}  // namespace Kestrix
