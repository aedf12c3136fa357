// The advert layer: its own canvas over everything else, the full-screen card of a playing
// advert (backdrop, "Ad" marker, countdown, the made-up product, the part played, the close
// button) and the banner strip, wired into an AdvertView (advert_view.h).
#include <string>

#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "store/ads_manager.h"
#include "store/ads_max_provider.h"
#include "store/advert_view.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using Kestrix::AdvertView;
using render::Color;

namespace {

// Above the dialogs (10) and everything else the game draws.
constexpr int kAdvertCanvasOrder = 100;

// The made-up product of every stand-in advert.
constexpr const char* kProductName = "GLIMMERFIZZ";
constexpr const char* kProductLine = "Sparkling berry soda. Tiny bubbles, big smiles!";
constexpr Color kProductInk{0.78f, 0.1f, 0.48f, 1.0f};
constexpr Color kMarkerYellow{1.0f, 0.84f, 0.18f, 1.0f};
constexpr Color kGreyInk{0.36f, 0.34f, 0.42f, 1.0f};

// A pill with the "Ad" marker, as every advert carries.
void AdMarker(Engine& engine, GameObject& parent, Vec2 anchor, Vec2 position, float height) {
  GameObject& marker = UiBox(engine, parent, "AdMarker", anchor, position, {height * 1.8f, height});
  AddPlate(marker, art::slice::kCard, kMarkerYellow, false);
  AddText(UiFill(engine, marker, "Text"), std::string(AdvertView::kAdMarker), height * 0.62f,
          Color{0.12f, 0.1f, 0.16f, 1.0f});
}

// The product card: its picture, name, line, rating and the call to action. The whole card is
// the advert's button.
ui::UIButton& BuildProduct(Engine& engine, GameObject& card) {
  GameObject& product = UiBox(engine, card, "Product", kCentre, {0.0f, -30.0f}, {860.0f, 1380.0f});
  ui::UIImage& plate = AddPlate(product, art::slice::kCard, Color::White());
  auto& button = product.AddComponent<ui::UIButton>();
  button.targetGraphic = &plate;
  button.pressedScale = 0.98f;

  AddImage(UiBox(engine, product, "Glow", kTopCentre, {0.0f, -330.0f}, {720.0f, 720.0f}), "ui_glow",
           Color{1.0f, 0.75f, 0.9f, 0.7f}, false);
  AddImage(UiBox(engine, product, "Picture", kTopCentre, {0.0f, -340.0f}, {400.0f, 600.0f}),
           "ad_product", Color::White(), false);
  ui::UIText& name = UiLabel(engine, product, "Name", kTopCentre, {0.0f, -710.0f}, {760.0f, 110.0f},
                             kProductName, 88.0f, kProductInk);
  name.bestFit = true;
  name.minFontSize = 40.0f;
  Shadow(name, 5.0f);
  ui::UIText& line = UiLabel(engine, product, "Line", kTopCentre, {0.0f, -840.0f}, {700.0f, 130.0f},
                             kProductLine, 42.0f, kGreyInk);
  line.wrap = true;
  line.bestFit = true;
  line.minFontSize = 26.0f;

  GameObject& rating =
      UiBox(engine, product, "Rating", kTopCentre, {0.0f, -955.0f}, {490.0f, 70.0f});
  for (int i = 0; i < 5; ++i)
    AddImage(UiBox(engine, rating, "Star", kLeft, {35.0f + 72.0f * static_cast<float>(i), 0.0f},
                   {64.0f, 64.0f}),
             "star", Color::White(), false);
  ui::UIText& score = UiLabel(engine, rating, "Score", kLeft, {440.0f, 0.0f}, {100.0f, 64.0f},
                              "4.8", 44.0f, kGreyInk);
  score.alignment = ui::TextAlignment::MiddleLeft;

  // A look of a button only: the card under it takes the tap.
  GameObject& action =
      UiBox(engine, product, "Action", kBottomCentre, {0.0f, 140.0f}, {640.0f, 150.0f});
  AddPlate(action, art::slice::kButton, ui_look::kAdvertButton, false);
  Outline(AddText(UiBox(engine, action, "Caption", kCentre, {0.0f, 8.0f}, {560.0f, 100.0f}),
                  "GET IT NOW", 58.0f, ui_look::kLight));
  return button;
}

void BuildCard(Engine& engine, GameObject& layer, AdvertView& view) {
  GameObject& card = UiFill(engine, layer, "Card");
  // The backdrop takes every tap that misses the advert's buttons: nothing under it acts.
  AddImage(card, "ad_backdrop", Color::White());
  view.card = &card;

  AdMarker(engine, card, kTopLeft, {92.0f, -72.0f}, 66.0f);
  GameObject& timer = UiBox(engine, card, "Timer", kTopCentre, {0.0f, -72.0f}, {440.0f, 80.0f});
  AddPlate(timer, art::slice::kPill, Color::White(), false);
  view.countdown = &Outline(AddText(UiFill(engine, timer, "Countdown"), "", 40.0f, ui_look::kLight),
                            ui_look::kThinOutline);
  view.hint = &Shadow(UiLabel(engine, card, "Hint", kTopCentre, {0.0f, -150.0f}, {760.0f, 50.0f},
                              "Closing now skips the reward", 32.0f, ui_look::kLight));
  view.productButton = &BuildProduct(engine, card);

  GameObject& bar = UiBox(engine, card, "Progress", kBottomCentre, {0.0f, 60.0f}, {900.0f, 28.0f});
  AddPlate(bar, art::slice::kBarBack, Color::White(), false);
  GameObject& fill = UiBox(engine, bar, "Fill", kCentre, {0.0f, 0.0f}, {892.0f, 22.0f});
  view.progress = &AddPlate(fill, art::slice::kBar, kMarkerYellow, false);
  view.progress->fillMethod = ui::FillMethod::Horizontal;
  view.progress->SetFillAmount(0.0f);

  // Last: drawn over the card and searched first for taps.
  view.closeButton = &UiButton(engine, card, "CloseButton", kTopRight, {-82.0f, -72.0f},
                               {116.0f, 116.0f}, "icon_close", Color::White());
  view.closeButton->gameObject().SetActive(false);
  card.SetActive(false);
}

void BuildBanner(Engine& engine, GameObject& layer, AdvertView& view) {
  GameObject& banner = UiBox(engine, layer, "Banner", kTopCentre,
                             AdvertView::BannerOffset(kTopCentre), AdvertView::kBannerSize);
  view.bannerBackground = &AddImage(banner, "", Color::Black());
  auto& button = banner.AddComponent<ui::UIButton>();
  button.targetGraphic = view.bannerBackground;
  view.bannerButton = &button;

  AddImage(UiBox(engine, banner, "Picture", kLeft, {80.0f, 0.0f}, {88.0f, 132.0f}), "ad_product",
           Color::White(), false);
  ui::UIText& name = UiLabel(engine, banner, "Name", kLeft, {390.0f, 20.0f}, {520.0f, 60.0f},
                             kProductName, 46.0f, ui_look::kLight);
  name.alignment = ui::TextAlignment::MiddleLeft;
  ui::UIText& line = UiLabel(engine, banner, "Line", kLeft, {390.0f, -30.0f}, {520.0f, 44.0f},
                             "Sparkling berry soda", 32.0f, Color{0.85f, 0.85f, 0.9f, 1.0f});
  line.alignment = ui::TextAlignment::MiddleLeft;
  AdMarker(engine, banner, kTopLeft, {150.0f, -26.0f}, 36.0f);
  GameObject& action = UiBox(engine, banner, "Action", kRight, {-130.0f, 0.0f}, {210.0f, 96.0f});
  AddPlate(action, art::slice::kButton, ui_look::kAdvertButton, false);
  Outline(AddText(UiBox(engine, action, "Caption", kCentre, {0.0f, 5.0f}, {180.0f, 70.0f}), "OPEN",
                  40.0f, ui_look::kLight),
          ui_look::kThinOutline);
  banner.SetActive(false);
  view.banner = &banner;
}

}  // namespace

void BuildAdvertLayer(Engine& engine) {
  GameObject& canvas = engine.CreateObject("AdvertCanvas");
  canvas.AddComponent<ui::Canvas>().sortOrder = kAdvertCanvasOrder;
  GameObject& layer = UiFill(engine, canvas, "AdvertLayer");
  auto& view = layer.AddComponent<AdvertView>();
  BuildCard(engine, layer, view);
  BuildBanner(engine, layer, view);

  // The game's banner unit, as its ad provider took it from the configuration.
  const engine::Ref<VantorGamePackage::AdsManager> ads =
      engine.FindObjectOfType<VantorGamePackage::AdsManager>(true);
  view.bannerUnit = [ads]() -> std::string_view {
    const VantorGamePackage::AdsManager* manager = ads.get();
    if (!manager) return {};
    const auto* max =
        dynamic_cast<const VantorGamePackage::MaxProvider*>(manager->adsProvider.get());
    return max ? std::string_view(max->BannerAdUnitId) : std::string_view();
  };
}

}  // namespace kx::scene
