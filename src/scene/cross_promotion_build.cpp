// The cross promotion: its round button on the HUD, under the settings button, and the
// full-screen overlay on the dialog canvas (over the dialogs, under the adverts): a dark
// backdrop that takes every tap, the promoted game's poster as one big button, and a close
// button on the poster's corner. The posters are painted from the promotion table's recipes
// (art/promo_art.cpp), one per game, named by GlobalConfig::PictureName.
#include "online/cross_promotion.h"
#include "online/global_config.h"
#include "scene/pop_in.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {

constexpr Vec2 kPosterSize{840.0f, 1260.0f};  // the posters' 2:3
constexpr float kButtonDiameter = 104.0f;

}  // namespace

void BuildCrossPromotion(Engine& engine, SceneParts& parts) {
  const CrossPromoteTable& table = GlobalConfig::Table();
  auto& sprites = engine.CreateObject("CrossPromoteSprite")
                      .AddComponent<VantorGamePackage::CrossPromoteSprite>();
  for (const std::string& id : table.ListCrossPromoteGameId)
    sprites.listAssets.push_back(
        {VantorGamePackage::PromoteGameItem(id, {}).game_id_enum, GlobalConfig::PictureName(id)});

  GameObject& overlay = UiFill(engine, *parts.dialogCanvas, "CrossPromotionOverlay");
  overlay.SetActive(false);
  AddImage(overlay, "backdrop", ui_look::kBackdrop.WithAlpha(0.85f));
  ui::UIButton& poster = UiButton(engine, overlay, "PosterButton", kCentre, {0.0f, -20.0f},
                                  kPosterSize, "", Color::White());
  PopIn::AddTo(poster.gameObject());  // springs in at every opening, as the dialogs' panels do
  ui::UIButton& close = UiButton(engine, poster.gameObject(), "CloseButton", kTopRight,
                                 {-10.0f, 10.0f}, {120.0f, 120.0f}, "icon_close", Color::White());

  auto& promotion =
      engine.CreateObject("CrossPromotion").AddComponent<VantorGamePackage::CrossPromotion>();
  promotion.adsObject = &overlay;
  promotion.adsImage = poster.gameObject().GetComponent<ui::UIImage>();
  promotion.adsButton = &poster;
  promotion.closeButton = &close;

  if (!parts.hudCanvas) return;
  GameObject* topBar = parts.hudCanvas->FindDescendant("GamePlayView/TopBar");
  GameObject& holder = topBar ? *topBar : *parts.hudCanvas;
  ui::UIButton& open =
      UiRoundButton(engine, holder, "CrossPromoteButton", kTopLeft, {70.0f, -226.0f},
                    kButtonDiameter, ui_look::kShopButton, "icon_more_games");
  open.gameObject().AddComponent<VantorGamePackage::CrossPromoteButtonn>().button = &open;
}

}  // namespace kx::scene
