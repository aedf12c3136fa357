/*
 * Puts the purchase panel on a canvas of its own and keeps it in step with the purchase service.
 * The builder hands the view its references and leaves the sheet hidden; after that Refresh reads
 * the waiting purchase, switches the sheet and fills in its texts. The buttons pass the player's
 * answer to the service and refresh at once, so the view remembers nothing but the id of the
 * product it last wrote.
 */
#include "scene/purchase_sheet.h"

#include "device/sounds.h"
#include "platform/sdk/purchases.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

using engine::Engine;
using engine::GameObject;
using render::Color;

namespace {
constexpr int kSheetCanvasOrder = 50;  // over the dialogs (10), under the adverts (100)
}  // namespace

// Binding needs the button references, which BuildPurchaseSheet assigns only after it has added
// the component.
void PurchaseSheetView::OnStart() {
  confirmBinding_.Bind(confirmButton.get(), [this] { PressConfirm(); });
  cancelBinding_.Bind(cancelButton.get(), [this] { PressCancel(); });
  Refresh();
}

void PurchaseSheetView::PressConfirm() {
  Kestrix::sound::Tap();
  sdk::Purchases().Confirm();
  Refresh();
}

void PurchaseSheetView::PressCancel() {
  Kestrix::sound::Tap();
  sdk::Purchases().Cancel();
  Refresh();
}

void PurchaseSheetView::Refresh() {
  const sdk::PurchaseSheet* pending = sdk::Purchases().Sheet();
  GameObject* shown = sheet.get();
  // Refresh runs every frame, so the sheet is switched only when its state differs.
  if (shown && shown->activeSelf() != (pending != nullptr)) shown->SetActive(pending != nullptr);
  if (!pending) {
    // Forgetting the id makes the next purchase write its texts again, even for the same product.
    shownProduct_.clear();
    return;
  }
  // Texts are keyed on the product id alone.
  if (pending->productId == shownProduct_) return;
  shownProduct_ = pending->productId;
  if (ui::UIText* t = title.get()) t->text = pending->title;
  if (ui::UIText* t = price.get()) t->text = pending->price;
}

void BuildPurchaseSheet(Engine& engine) {
  GameObject& canvas = engine.CreateObject("PurchaseCanvas");
  canvas.AddComponent<ui::Canvas>().sortOrder = kSheetCanvasOrder;
  // The view sits on the canvas, not on the sheet it hides, so it keeps running and can show the
  // sheet again.
  auto& view = canvas.AddComponent<PurchaseSheetView>();

  GameObject& sheet = UiFill(engine, canvas, "Sheet");
  // The backdrop takes every tap: nothing under a waiting purchase can be pressed.
  AddImage(sheet, "backdrop", ui_look::kBackdrop);
  GameObject& panel =
      UiBox(engine, sheet, "Panel", kBottomCentre, {0.0f, 380.0f}, {1040.0f, 700.0f});
  AddPlate(panel, art::slice::kCard, Color::White());
  Outline(UiLabel(engine, panel, "Store", kTopCentre, {0.0f, -70.0f}, {900.0f, 80.0f},
                  "KESTRIX STORE", ui_look::kTitleSize, ui_look::kLight));
  ui::UIText& title = UiLabel(engine, panel, "Product", kTopCentre, {0.0f, -180.0f},
                              {900.0f, 90.0f}, "", ui_look::kTitleSize, ui_look::kInk);
  title.bestFit = true;
  title.minFontSize = 30.0f;
  ui::UIText& price = UiLabel(engine, panel, "Price", kTopCentre, {0.0f, -280.0f}, {600.0f, 100.0f},
                              "", 80.0f, Color{0.14f, 0.5f, 0.16f, 1.0f});
  ui::UIText& note =
      UiLabel(engine, panel, "Note", kTopCentre, {0.0f, -370.0f}, {900.0f, 60.0f},
              "Test store: no real money is charged.", 34.0f, ui_look::kInk.WithAlpha(0.7f));
  (void)note;
  // The two buttons span -450 to -30 and 30 to 450, leaving a gap of 60.
  ui::UIButton& confirm =
      UiPlateButton(engine, panel, "ConfirmButton", kBottomCentre, {-240.0f, 120.0f},
                    {420.0f, 140.0f}, ui_look::kAdvertButton, "BUY");
  ui::UIButton& cancel =
      UiPlateButton(engine, panel, "CancelButton", kBottomCentre, {240.0f, 120.0f},
                    {420.0f, 140.0f}, ui_look::kQuietButton, "CANCEL");
  sheet.SetActive(false);

  view.sheet = &sheet;
  view.title = &title;
  view.price = &price;
  view.confirmButton = &confirm;
  view.cancelButton = &cancel;
}

}  // namespace kx::scene
