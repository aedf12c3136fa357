#include "scene/wheel_look.h"

#include <algorithm>
#include <cmath>

#include "features/spin_dialog.h"
#include "platform/ui/rect.h"

namespace kx::scene {

namespace {

constexpr float kPi = 3.14159265f;

float Wrap(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a;
}

void PlaceAt(engine::GameObject& object, float clockwiseDegrees, float radius) {
  if (auto* rect = object.GetComponent<ui::UIRect>()) {
    const float a = clockwiseDegrees * kPi / 180.0f;
    rect->anchoredPosition = {radius * std::sin(a), radius * std::cos(a)};
  }
}

}  // namespace

void WheelLook::Layout() {
  Kestrix::SpinDialog* spin = dialog.get();
  if (!spin) return;
  const float angle = spin->WheelAngle();
  const std::size_t n = std::min<std::size_t>(spin->listSpins.size(), kSlices);
  if (n == 0) return;
  const float half = 180.0f / static_cast<float>(n);

  // Where each slice ends, clockwise from the top of the screen.
  struct End {
    float degrees;
    std::size_t slice;
  };
  std::array<End, kSlices> ends{};
  for (std::size_t i = 0; i < n; ++i) {
    Kestrix::SpinSlice* slice = spin->listSpins[i].get();
    const float centre = Wrap((slice ? slice->position : 0.0f) - angle);
    ends[i] = {Wrap(centre + half), i};
    if (ends[i].degrees == 0.0f) ends[i].degrees = 360.0f;
    if (slice) PlaceAt(slice->gameObject(), centre, prizeRadius);
    if (i < pegs.size())
      if (engine::GameObject* peg = pegs[i].get()) PlaceAt(*peg, centre + half, pegRadius);
  }
  // Widest pie first: each later, narrower pie covers the start of the one before.
  std::sort(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(n),
            [](const End& a, const End& b) { return a.degrees > b.degrees; });
  // The slice ending nearest after the top starts before it: it also fills the disc's end.
  if (ui::UIImage* disc = base.get()) disc->color = colours[ends[n - 1].slice];
  for (std::size_t layer = 0; layer < kSlices; ++layer) {
    ui::UIImage* pie = pies[layer].get();
    if (!pie) continue;
    pie->gameObject().SetActive(layer < n);
    if (layer >= n) continue;
    pie->SetFillAmount(ends[layer].degrees / 360.0f);
    pie->color = colours[ends[layer].slice];
  }
}

}  // namespace kx::scene
