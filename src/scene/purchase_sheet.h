// PurchaseSheetView: the store's purchase sheet as the player sees it, over every dialog and
// under the adverts: the pack's name, its price, confirm and cancel, and a line saying that
// this store charges nothing real. It follows the run's purchase service (sdk::Purchases())
// every frame: shown exactly while a purchase waits for the player; its buttons answer it.
// Texts change only when another purchase comes up. Private to the scene.
#pragma once

#include <string>

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace kx::scene {

class PurchaseSheetView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> sheet;
  engine::Ref<ui::UIText> title;
  engine::Ref<ui::UIText> price;
  engine::Ref<ui::UIButton> confirmButton;
  engine::Ref<ui::UIButton> cancelButton;

  void PressConfirm();
  void PressCancel();
  void Refresh();

 protected:
  void OnStart() override;
  void OnFrame() override { Refresh(); }

 private:
  Kestrix::ButtonBinding confirmBinding_, cancelBinding_;
  std::string shownProduct_;
};

}  // namespace kx::scene
