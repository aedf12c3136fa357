// WheelLook: draws the lucky wheel at the angle the spin dialog turns it to. UI pictures are
// drawn upright, so the wheel is laid out anew each frame from its angle: its coloured slices
// as stacked pie fills of one disc (each slice's pie ends where the slice ends; the slice
// that crosses the top also covers the whole disc beneath the others), the slices' prizes
// and the rim's pegs placed round the centre. The prizes stay upright as they go round.
// Private to the scene.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/image.h"

namespace Kestrix {
class SpinDialog;
}

namespace kx::scene {

class WheelLook : public engine::Component {
 public:
  static constexpr int kSlices = 8;

  engine::Ref<Kestrix::SpinDialog> dialog;
  engine::Ref<ui::UIImage> base;                       // the whole disc, under the pies
  std::array<engine::Ref<ui::UIImage>, kSlices> pies;  // drawn in this order, back to front
  std::array<render::Color, kSlices> colours{};        // slice i's colour
  std::vector<engine::Ref<engine::GameObject>> pegs;   // on the slices' edges
  float prizeRadius = 250.0f;                          // reference units from the centre
  float pegRadius = 372.0f;

  // Lays the wheel out for its current angle.
  void Layout();

 protected:
  void OnStart() override { Layout(); }
  void OnFrame() override { Layout(); }
};

}  // namespace kx::scene
