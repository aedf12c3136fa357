// The pictures of the HUD, the dialogs and the advert layer: rounded plates meant to be drawn
// nine-sliced (their corners keep their size, see ui_slices.h for the borders), round buttons,
// the title ribbon, badges, rays, the film icon of advert buttons, the close cross, and the
// made-up product the stand-in adverts show.
//
// Plates that a widget tints (buttons, bars, round buttons) are painted in whites and greys so
// the tint gives their colour; the others carry their own colours.
#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "scene/art/art.h"
#include "scene/art/ui_slices.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distance to a rounded rectangle (negative inside), in pixels.
float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
  r = std::clamp(r, 0.0f, std::min(hx, hy));
  const float qx = std::abs(x - cx) - (hx - r);
  const float qy = std::abs(y - cy) - (hy - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A rounded rectangle shaded top to bottom from `top` to `bottom`.
void RoundGradient(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, Color top,
                   Color bottom) {
  canvas.ShadeBox(static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 1,
                  static_cast<int>(y1) + 1, [=](float x, float y) {
                    const float coverage =
                        Clamp01(0.5f - RoundRectDistance(x, y, x0, y0, x1, y1, radius));
                    const Color c = Mix(top, bottom, Clamp01((y - y0) / (y1 - y0)));
                    return c.WithAlpha(c.a * coverage);
                  });
}

// A soft shadow under a rounded rectangle: its coverage fades over `blur` pixels.
void SoftShadow(Canvas& canvas, float x0, float y0, float x1, float y1, float radius, float blur,
                Color color) {
  canvas.Shade([=](float x, float y) {
    const float d = RoundRectDistance(x, y, x0, y0, x1, y1, radius);
    const float t = Clamp01(1.0f - (d + blur * 0.5f) / blur);
    return color.WithAlpha(color.a * t * t);
  });
}

// The panel of every dialog: a deep rim, a light inner line and a cream body.
Picture Panel() {
  const float s = static_cast<float>(slice::kPanel.picture);
  Canvas canvas(slice::kPanel.picture, slice::kPanel.picture);
  SoftShadow(canvas, 6.0f, 12.0f, s - 6.0f, s - 2.0f, 44.0f, 10.0f, Color{0.0f, 0.0f, 0.0f, 0.45f});
  canvas.RoundRect(6.0f, 4.0f, s - 6.0f, s - 10.0f, 44.0f, Color{0.2f, 0.16f, 0.38f, 1.0f});
  RoundGradient(canvas, 16.0f, 14.0f, s - 16.0f, s - 20.0f, 34.0f, Color{1.0f, 0.98f, 0.93f, 1.0f},
                Color{0.98f, 0.9f, 0.76f, 1.0f});
  canvas.RoundFrame(16.0f, 14.0f, s - 16.0f, s - 20.0f, 34.0f, 4.0f,
                    Color{1.0f, 1.0f, 1.0f, 0.85f});
  return std::move(canvas).Take();
}

// A sunken well inside a panel (where the reward sits).
Picture Well() {
  const float s = static_cast<float>(slice::kWell.picture);
  Canvas canvas(slice::kWell.picture, slice::kWell.picture);
  RoundGradient(canvas, 2.0f, 2.0f, s - 2.0f, s - 2.0f, 30.0f, Color{0.88f, 0.78f, 0.62f, 1.0f},
                Color{0.95f, 0.88f, 0.74f, 1.0f});
  canvas.RoundFrame(2.0f, 2.0f, s - 2.0f, s - 2.0f, 30.0f, 3.0f, Color{0.7f, 0.58f, 0.42f, 0.6f});
  return std::move(canvas).Take();
}

// A plain white card with a soft shadow (the advert's product card).
Picture Card() {
  const float s = static_cast<float>(slice::kCard.picture);
  Canvas canvas(slice::kCard.picture, slice::kCard.picture);
  SoftShadow(canvas, 6.0f, 10.0f, s - 6.0f, s - 2.0f, 30.0f, 8.0f, Color{0.0f, 0.0f, 0.0f, 0.4f});
  canvas.RoundRect(6.0f, 4.0f, s - 6.0f, s - 8.0f, 30.0f, Color::White());
  return std::move(canvas).Take();
}

// A glossy button in greys, tinted by its widget: a darker foot gives it depth.
Picture Button() {
  const float w = static_cast<float>(slice::kButton.picture);
  const float h = w * 0.75f;
  Canvas canvas(slice::kButton.picture, static_cast<int>(h));
  SoftShadow(canvas, 4.0f, 10.0f, w - 4.0f, h - 1.0f, 38.0f, 8.0f, Color{0.0f, 0.0f, 0.0f, 0.35f});
  canvas.RoundRect(4.0f, 4.0f, w - 4.0f, h - 6.0f, 38.0f, Color{0.42f, 0.42f, 0.45f, 1.0f});
  RoundGradient(canvas, 8.0f, 8.0f, w - 8.0f, h - 18.0f, 32.0f, Color::White(),
                Color{0.8f, 0.8f, 0.82f, 1.0f});
  // The gloss on the upper half.
  RoundGradient(canvas, 18.0f, 12.0f, w - 18.0f, h * 0.45f, 22.0f, Color{1.0f, 1.0f, 1.0f, 0.75f},
                Color{1.0f, 1.0f, 1.0f, 0.1f});
  return std::move(canvas).Take();
}

// A dark see-through pill behind the HUD's figures.
Picture Pill() {
  const float w = static_cast<float>(slice::kPill.picture);
  Canvas canvas(slice::kPill.picture, slice::kPill.picture);
  canvas.RoundRect(2.0f, 2.0f, w - 2.0f, w - 2.0f, w * 0.5f - 2.0f,
                   Color{0.05f, 0.06f, 0.16f, 0.62f});
  canvas.RoundFrame(2.0f, 2.0f, w - 2.0f, w - 2.0f, w * 0.5f - 2.0f, 3.0f,
                    Color{1.0f, 1.0f, 1.0f, 0.22f});
  return std::move(canvas).Take();
}

// A light pill for a tint: white with a darker rim and a gloss on its upper half, so the
// widget's colour shows as it is.
Picture TintPill() {
  const float w = static_cast<float>(slice::kTintPill.picture);
  Canvas canvas(slice::kTintPill.picture, slice::kTintPill.picture);
  canvas.RoundRect(2.0f, 2.0f, w - 2.0f, w - 2.0f, w * 0.5f - 2.0f,
                   Color{0.62f, 0.62f, 0.66f, 1.0f});
  RoundGradient(canvas, 6.0f, 6.0f, w - 6.0f, w - 6.0f, w * 0.5f - 6.0f, Color::White(),
                Color{0.84f, 0.84f, 0.86f, 1.0f});
  RoundGradient(canvas, 14.0f, 9.0f, w - 14.0f, w * 0.45f, w * 0.2f, Color{1.0f, 1.0f, 1.0f, 0.6f},
                Color{1.0f, 1.0f, 1.0f, 0.05f});
  return std::move(canvas).Take();
}

// The track of a bar: dark, with its inner shadow at the top.
Picture BarBack() {
  const float w = static_cast<float>(slice::kBar.picture);
  const float h = w * 0.5f;
  Canvas canvas(slice::kBar.picture, static_cast<int>(h));
  canvas.RoundRect(0.0f, 0.0f, w, h, h * 0.5f, Color{0.05f, 0.05f, 0.12f, 0.9f});
  RoundGradient(canvas, 4.0f, 4.0f, w - 4.0f, h - 4.0f, h * 0.5f - 4.0f,
                Color{0.1f, 0.1f, 0.2f, 1.0f}, Color{0.24f, 0.24f, 0.36f, 1.0f});
  return std::move(canvas).Take();
}

// The filled part of a bar, in greys for the tint, with a bright band along its top.
Picture BarFill() {
  const float w = static_cast<float>(slice::kBar.picture);
  const float h = w * 0.5f;
  Canvas canvas(slice::kBar.picture, static_cast<int>(h));
  RoundGradient(canvas, 4.0f, 4.0f, w - 4.0f, h - 4.0f, h * 0.5f - 4.0f, Color::White(),
                Color{0.72f, 0.72f, 0.72f, 1.0f});
  RoundGradient(canvas, 12.0f, 8.0f, w - 12.0f, h * 0.42f, h * 0.2f, Color{1.0f, 1.0f, 1.0f, 0.8f},
                Color{1.0f, 1.0f, 1.0f, 0.2f});
  return std::move(canvas).Take();
}

// The title ribbon: a band with folded tails at both ends; sliced, the tails keep their shape
// and the band stretches to the title.
Picture Ribbon() {
  const float w = static_cast<float>(slice::kRibbon.picture);
  const float h = w * 0.375f;
  Canvas canvas(slice::kRibbon.picture, static_cast<int>(h));
  const Color tail{0.62f, 0.08f, 0.18f, 1.0f};
  const Color fold{0.38f, 0.03f, 0.1f, 1.0f};
  // The tails, each with a notch, behind the band.
  for (int side = 0; side < 2; ++side) {
    const auto x = [&](float v) { return side == 0 ? v : w - v; };
    canvas.Polygon({{x(0.0f), h * 0.3f},
                    {x(44.0f), h * 0.3f},
                    {x(44.0f), h - 4.0f},
                    {x(0.0f), h - 4.0f},
                    {x(16.0f), h * 0.65f}},
                   tail);
    canvas.Polygon({{x(30.0f), h - 14.0f}, {x(44.0f), h - 4.0f}, {x(44.0f), h - 14.0f}}, fold);
  }
  SoftShadow(canvas, 28.0f, 8.0f, w - 28.0f, h - 10.0f, 10.0f, 6.0f, Color{0.0f, 0.0f, 0.0f, 0.3f});
  RoundGradient(canvas, 28.0f, 2.0f, w - 28.0f, h - 14.0f, 10.0f, Color{1.0f, 0.38f, 0.42f, 1.0f},
                Color{0.85f, 0.12f, 0.24f, 1.0f});
  canvas.Line({34.0f, 10.0f}, {w - 34.0f, 10.0f}, 3.0f, Color{1.0f, 1.0f, 1.0f, 0.45f});
  return std::move(canvas).Take();
}

// A round glossy button in greys for the tint.
Picture RoundButton() {
  Canvas canvas(192, 192);
  canvas.Disc(96.0f, 100.0f, 92.0f, Color{0.0f, 0.0f, 0.0f, 0.3f});
  canvas.Disc(96.0f, 94.0f, 90.0f, Color{0.45f, 0.45f, 0.48f, 1.0f});
  canvas.Shade([](float x, float y) {
    const float d = std::hypot(x - 96.0f, y - 88.0f);
    const float coverage = Clamp01(84.0f - d + 0.5f);
    const Color c =
        Mix(Color::White(), Color{0.78f, 0.78f, 0.8f, 1.0f}, Clamp01((y - 4.0f) / 170.0f));
    return c.WithAlpha(coverage);
  });
  // The gloss: a light lens over the top.
  canvas.Shade([](float x, float y) {
    const float d = std::hypot((x - 96.0f) / 62.0f, (y - 50.0f) / 36.0f);
    return Color::White().WithAlpha(0.55f * Clamp01((1.0f - d) * 3.0f));
  });
  return std::move(canvas).Take();
}

// The ring a booster's remaining time sweeps, and the darker track under it.
Picture Ring(Color color, float thickness) {
  Canvas canvas(256, 256);
  canvas.Ring(128.0f, 128.0f, 126.0f, thickness, color);
  return std::move(canvas).Take();
}

// A count badge: red, white-rimmed, lit from above.
Picture Badge() {
  Canvas canvas(128, 128);
  canvas.Disc(64.0f, 67.0f, 62.0f, Color{0.0f, 0.0f, 0.0f, 0.3f});
  canvas.Disc(64.0f, 64.0f, 60.0f, Color::White());
  canvas.Shade([](float x, float y) {
    const float coverage = Clamp01(51.0f - std::hypot(x - 64.0f, y - 64.0f) + 0.5f);
    const Color c = Mix(Color{1.0f, 0.35f, 0.3f, 1.0f}, Color{0.78f, 0.06f, 0.1f, 1.0f},
                        Clamp01((y - 14.0f) / 100.0f));
    return c.WithAlpha(coverage);
  });
  return std::move(canvas).Take();
}

// Light rays round a reward, white for the tint, fading outwards.
Picture Rays() {
  Canvas canvas(256, 256);
  constexpr int kRays = 12;
  canvas.Shade([](float x, float y) {
    const float dx = x - 128.0f, dy = y - 128.0f;
    const float r = std::hypot(dx, dy) / 128.0f;
    const float angle = std::atan2(dy, dx);
    const float wave = 0.5f + 0.5f * std::cos(angle * kRays);
    const float ray = Clamp01((wave - 0.45f) * 4.0f);
    const float fade = Clamp01(1.0f - r) * Clamp01(r * 6.0f);
    const float glow = 0.5f * Clamp01(1.0f - r * 1.6f);
    return Color::White().WithAlpha(Clamp01(ray * fade * 0.8f + glow));
  });
  return std::move(canvas).Take();
}

// A soft round glow.
Picture Glow() {
  Canvas canvas(128, 128);
  canvas.Shade([](float x, float y) {
    const float r = std::hypot(x - 64.0f, y - 64.0f) / 64.0f;
    const float t = Clamp01(1.0f - r);
    return Color::White().WithAlpha(t * t);
  });
  return std::move(canvas).Take();
}

// The tile a reward item stands on.
Picture Tile() {
  Canvas canvas(160, 176);
  SoftShadow(canvas, 6.0f, 10.0f, 154.0f, 172.0f, 28.0f, 8.0f, Color{0.0f, 0.0f, 0.0f, 0.35f});
  canvas.RoundRect(6.0f, 4.0f, 154.0f, 168.0f, 28.0f, Color{0.2f, 0.16f, 0.38f, 1.0f});
  RoundGradient(canvas, 12.0f, 10.0f, 148.0f, 162.0f, 22.0f, Color{0.82f, 0.93f, 1.0f, 1.0f},
                Color{0.55f, 0.74f, 0.95f, 1.0f});
  canvas.Shade([](float x, float y) {
    const float r = std::hypot(x - 80.0f, y - 70.0f) / 70.0f;
    return Color::White().WithAlpha(0.6f * Clamp01(1.0f - r));
  });
  return std::move(canvas).Take();
}

// The film icon of the buttons that play an advert: a frame of film with a play mark.
Picture Film() {
  Canvas canvas(128, 128);
  const Color ink{0.1f, 0.28f, 0.12f, 1.0f};
  canvas.RoundRect(6.0f, 22.0f, 122.0f, 106.0f, 14.0f, ink);
  canvas.RoundRect(12.0f, 28.0f, 116.0f, 100.0f, 10.0f, Color::White());
  for (int i = 0; i < 5; ++i) {
    const float x = 20.0f + 20.0f * static_cast<float>(i);
    canvas.RoundRect(x, 32.0f, x + 10.0f, 40.0f, 2.0f, ink);
    canvas.RoundRect(x, 88.0f, x + 10.0f, 96.0f, 2.0f, ink);
  }
  canvas.Polygon({{52.0f, 48.0f}, {84.0f, 64.0f}, {52.0f, 80.0f}}, Color{0.2f, 0.66f, 0.25f, 1.0f});
  return std::move(canvas).Take();
}

// The close cross of the advert layer.
Picture Close() {
  Canvas canvas(128, 128);
  canvas.Disc(64.0f, 66.0f, 60.0f, Color{0.0f, 0.0f, 0.0f, 0.35f});
  canvas.Disc(64.0f, 64.0f, 58.0f, Color{1.0f, 1.0f, 1.0f, 0.95f});
  canvas.Disc(64.0f, 64.0f, 50.0f, Color{0.16f, 0.16f, 0.2f, 1.0f});
  canvas.Line({44.0f, 44.0f}, {84.0f, 84.0f}, 12.0f, Color::White());
  canvas.Line({84.0f, 44.0f}, {44.0f, 84.0f}, 12.0f, Color::White());
  return std::move(canvas).Take();
}

// The shade behind the HUD's top strip: dark at the top edge, gone at the bottom.
Picture TopShade() {
  Canvas canvas(8, 128);
  canvas.Shade([](float, float y) {
    const float t = Clamp01(1.0f - y / 128.0f);
    return Color::White().WithAlpha(std::sqrt(t));
  });
  return std::move(canvas).Take();
}

// The backdrop of a full-screen advert: a deep violet with soft bubbles rising.
Picture AdvertBackdrop() {
  Canvas canvas(270, 480);
  canvas.Shade([](float x, float y) {
    const Color top{0.36f, 0.12f, 0.62f, 1.0f};
    const Color bottom{0.95f, 0.3f, 0.55f, 1.0f};
    const float t = Clamp01(y / 480.0f + 0.1f * std::sin(x / 40.0f));
    return Mix(top, bottom, t);
  });
  struct Bubble {
    float x, y, r;
  };
  constexpr Bubble kBubbles[] = {{40, 80, 18},  {220, 60, 26},  {70, 300, 12}, {240, 250, 16},
                                 {30, 420, 22}, {200, 430, 10}, {140, 30, 8},  {110, 460, 14}};
  for (const Bubble& b : kBubbles) {
    canvas.Disc(b.x, b.y, b.r, Color{1.0f, 1.0f, 1.0f, 0.12f});
    canvas.Ring(b.x, b.y, b.r, 2.0f, Color{1.0f, 1.0f, 1.0f, 0.35f});
    canvas.Disc(b.x - b.r * 0.35f, b.y - b.r * 0.35f, b.r * 0.22f, Color{1.0f, 1.0f, 1.0f, 0.5f});
  }
  return std::move(canvas).Take();
}

// The advert's made-up product: a can of sparkling berry soda, with berries and fizz.
Picture AdvertProduct(Lettering& lettering) {
  Canvas canvas(256, 384);
  canvas.Shade([](float x, float y) {
    const float r = std::hypot((x - 128.0f) / 128.0f, (y - 200.0f) / 180.0f);
    return Color{1.0f, 0.95f, 0.6f, 1.0f}.WithAlpha(0.7f * Clamp01(1.0f - r));
  });
  const float x0 = 64.0f, x1 = 192.0f, y0 = 60.0f, y1 = 340.0f;
  // The lid and the foot, then the body shaded round.
  canvas.RoundRect(x0 + 6.0f, y0 - 14.0f, x1 - 6.0f, y0 + 16.0f, 10.0f,
                   Color{0.72f, 0.74f, 0.8f, 1.0f});
  canvas.RoundRect(x0 + 4.0f, y1 - 16.0f, x1 - 4.0f, y1 + 12.0f, 10.0f,
                   Color{0.62f, 0.64f, 0.7f, 1.0f});
  canvas.ShadeBox(
      static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1),
      [=](float x, float y) {
        const float coverage = Clamp01(0.5f - RoundRectDistance(x, y, x0, y0, x1, y1, 18.0f));
        const float u = (x - x0) / (x1 - x0);
        const float light = 0.65f + 0.45f * std::sin(u * kPi) - 0.25f * u;
        const Color base = Mix(Color{0.86f, 0.1f, 0.45f, 1.0f}, Color{0.5f, 0.08f, 0.6f, 1.0f},
                               Clamp01((y - y0) / (y1 - y0)));
        return Scaled(base, light).WithAlpha(coverage);
      });
  // The label band with the name, and berries under it.
  canvas.RoundRect(x0, 140.0f, x1, 214.0f, 4.0f, Color{1.0f, 0.97f, 0.9f, 0.95f});
  lettering.Write(canvas, "FIZZ", {128.0f, 177.0f}, {108.0f, 50.0f},
                  Color{0.6f, 0.06f, 0.4f, 1.0f});
  for (const Vec2 berry : {Vec2{108.0f, 262.0f}, Vec2{138.0f, 252.0f}, Vec2{128.0f, 284.0f}}) {
    canvas.Disc(berry.x, berry.y, 17.0f, Color{0.22f, 0.1f, 0.5f, 1.0f});
    canvas.Disc(berry.x - 5.0f, berry.y - 5.0f, 5.0f, Color{1.0f, 1.0f, 1.0f, 0.6f});
  }
  canvas.Polygon({{140.0f, 236.0f}, {162.0f, 226.0f}, {152.0f, 244.0f}},
                 Color{0.3f, 0.75f, 0.3f, 1.0f});
  // Fizz rising beside the can.
  for (const Vec2 b : {Vec2{30.0f, 120.0f}, Vec2{44.0f, 70.0f}, Vec2{222.0f, 150.0f},
                       Vec2{212.0f, 96.0f}, Vec2{230.0f, 46.0f}, Vec2{24.0f, 200.0f}})
    canvas.Ring(b.x, b.y, 8.0f, 2.5f, Color{1.0f, 1.0f, 1.0f, 0.85f});
  // A gleam down the left of the body.
  canvas.RoundRect(x0 + 14.0f, y0 + 24.0f, x0 + 24.0f, y1 - 26.0f, 5.0f,
                   Color{1.0f, 1.0f, 1.0f, 0.35f});
  return std::move(canvas).Take();
}

}  // namespace

void PaintInterfaceArt(PictureBook& book, Lettering& lettering) {
  const auto put = [&book](const char* name, Picture picture) {
    if (!book.Add(name, std::move(picture)))
      log::Error(std::string("picture ") + name + " could not be kept");
  };
  put(slice::kPanel.name, Panel());
  put(slice::kWell.name, Well());
  put(slice::kCard.name, Card());
  put(slice::kButton.name, Button());
  put(slice::kPill.name, Pill());
  put(slice::kTintPill.name, TintPill());
  put(slice::kBarBack.name, BarBack());
  put(slice::kBar.name, BarFill());
  put(slice::kRibbon.name, Ribbon());
  put("ui_round", RoundButton());
  put("ui_ring", Ring(Color::White(), 22.0f));
  put("ui_ring_track", Ring(Color{0.0f, 0.0f, 0.0f, 0.45f}, 22.0f));
  put("ui_badge", Badge());
  put("ui_rays", Rays());
  put("ui_glow", Glow());
  put("ui_tile", Tile());
  put("ui_top_shade", TopShade());
  put("icon_film", Film());
  put("icon_close", Close());
  put("ad_backdrop", AdvertBackdrop());
  put("ad_product", AdvertProduct(lettering));
}

}  // namespace kx::scene::art
