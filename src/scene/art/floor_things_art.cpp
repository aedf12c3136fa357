// Surfaces of the things on the floor and the pictures of its effects.
//
// A shape's picture lies once over its top face (the renderer has no texture coordinates),
// so each surface is painted at the proportions of the face it covers, far edge at the top;
// the sides of a box take the colour of the picture's edge, so edges are painted in the
// colour the sides should have. Pictures the scene tints (the slot trays take their
// currency's colour) are painted in light greys.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/log/log.h"
#include "scene/art/art.h"
#include "scene/art/noise.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

constexpr float kTau = 6.2831853f;

Color Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

void Put(PictureBook& book, const std::string& name, Picture picture) {
  if (!book.Add(name, std::move(picture))) log::Error("picture " + name + " could not be kept");
}

// A dashed seam `inset` pixels inside the picture's edge: stitches round a leather piece.
void Stitches(Canvas& canvas, float inset, float dash, float gap, float width, Color thread) {
  const float x0 = inset, y0 = inset;
  const float x1 = static_cast<float>(canvas.width()) - inset;
  const float y1 = static_cast<float>(canvas.height()) - inset;
  const auto side = [&](Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    const float length = std::hypot(along.x, along.y);
    const Vec2 step = along / length;
    for (float s = 0.0f; s + dash <= length; s += dash + gap)
      canvas.Line(from + step * s, from + step * (s + dash), width, thread);
  };
  side({x0, y0}, {x1, y0});
  side({x1, y0}, {x1, y1});
  side({x1, y1}, {x0, y1});
  side({x0, y1}, {x0, y0});
}

// Leather: a pebbled grain over `base`, a darker burnished edge `w` x `h` pixels round.
Color LeatherAt(float x, float y, float w, float h, Color base, std::uint32_t seed) {
  const float pebble = noise::Value(x / 3.0f, y / 3.0f, seed);
  const float cloud = noise::Cloudy(x / 40.0f, y / 40.0f, seed + 1u);
  const float edge = std::min({x, y, w - x, h - y});
  const float burnish = std::clamp(edge / 10.0f, 0.0f, 1.0f);
  return Scaled(base, (0.9f + 0.1f * pebble) * (0.94f + 0.1f * cloud) * (0.72f + 0.28f * burnish));
}

void Leather(Canvas& canvas, Color base, std::uint32_t seed) {
  const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
  canvas.Shade([=](float x, float y) { return LeatherAt(x, y, w, h, base, seed); });
}

Picture WalletShell() {
  // The wallet's back, 1.6 x 1.15 units, facing the camera as it leans back.
  Canvas canvas(256, 184);
  Leather(canvas, Rgb(0.42f, 0.24f, 0.13f), 201u);
  Stitches(canvas, 9.0f, 7.0f, 4.0f, 2.2f, Rgb(0.9f, 0.76f, 0.5f));
  return std::move(canvas).Take();
}

Picture WalletPocket() {
  // The front pocket over the lower half, 1.5 x 0.62 units; its top edge turned and lit.
  Canvas canvas(256, 106);
  Leather(canvas, Rgb(0.58f, 0.34f, 0.18f), 211u);
  canvas.RoundRect(0.0f, 0.0f, 256.0f, 7.0f, 2.0f, Rgb(0.72f, 0.47f, 0.27f));
  Stitches(canvas, 8.0f, 7.0f, 4.0f, 2.2f, Rgb(0.93f, 0.8f, 0.55f));
  return std::move(canvas).Take();
}

Picture WalletStrap() {
  // The clasp strap hanging over the pocket's top, 0.34 x 0.42 units, its end rounded.
  constexpr float kW = 80.0f, kH = 100.0f, kRound = 30.0f;
  Canvas canvas(80, 100);
  canvas.Shade([=](float x, float y) {
    // Inside the strap: its straight sides and the round of its lower end.
    const float fromSide = std::min(x, kW - x);
    const float below = y - (kH - kRound);
    const float outside = below > 0.0f && fromSide < kRound
                              ? std::hypot(kRound - fromSide, below) - kRound
                              : std::max(-fromSide, y - kH);
    const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
    return LeatherAt(x, y + 40.0f, kW, kH + 40.0f, Rgb(0.36f, 0.2f, 0.11f), 221u).WithAlpha(cover);
  });
  for (int i = 0; i < 7; ++i) {
    const float a = kTau * 0.5f * static_cast<float>(i) / 6.0f;
    canvas.Disc(40.0f - 28.0f * std::cos(a), 70.0f + 20.0f * std::sin(a), 1.3f,
                Rgb(0.9f, 0.76f, 0.5f));
  }
  return std::move(canvas).Take();
}

// A round metal part seen from above (the top of a cylinder): a lit dome and a rim.
Picture MetalDisc(Color metal) {
  Canvas canvas(64, 64);
  canvas.Shade([=](float x, float y) {
    const float dx = (x - 32.0f) / 32.0f, dy = (y - 32.0f) / 32.0f;
    const float r = std::hypot(dx, dy);
    const float light = 1.15f - 0.45f * std::hypot(dx + 0.35f, dy + 0.35f);
    const Color c = Scaled(metal, r > 0.82f ? 0.7f : light);
    return c.WithAlpha(1.0f);
  });
  return std::move(canvas).Take();
}

Picture TrayOpen() {
  // A tray 0.68 x 1 units: a raised rim round a sunken bed, and at the near end the pale
  // label the denomination is written on; light greys the currency's colour tints. The
  // bed's far edge darkens where the rim shades it.
  Canvas canvas(136, 200, Rgb(0.97f, 0.97f, 0.97f));
  canvas.RoundRect(10.0f, 10.0f, 126.0f, 148.0f, 12.0f, Rgb(0.8f, 0.8f, 0.8f));
  canvas.ShadeBox(12, 12, 124, 146, [](float, float y) {
    const float shade = std::clamp((y - 12.0f) / 18.0f, 0.0f, 1.0f);
    return Rgb(0.86f, 0.86f, 0.86f, 0.5f + 0.5f * shade);
  });
  canvas.RoundRect(14.0f, 26.0f, 122.0f, 144.0f, 9.0f, Rgb(0.9f, 0.9f, 0.9f));
  canvas.RoundRect(14.0f, 152.0f, 122.0f, 192.0f, 12.0f, Rgb(0.78f, 0.78f, 0.78f));
  canvas.RoundRect(16.0f, 154.0f, 120.0f, 190.0f, 10.0f, Color::White());
  canvas.RoundFrame(0.0f, 0.0f, 136.0f, 200.0f, 14.0f, 3.0f, Rgb(0.85f, 0.85f, 0.85f));
  return std::move(canvas).Take();
}

Picture TrayClosed() {
  // The same tray under dull diagonal hatching: nothing to collect here yet.
  Canvas canvas(136, 200, Rgb(0.9f, 0.9f, 0.9f));
  canvas.RoundRect(10.0f, 10.0f, 126.0f, 190.0f, 12.0f, Rgb(0.72f, 0.72f, 0.72f));
  canvas.ShadeBox(12, 12, 124, 188, [](float x, float y) {
    const float stripe = std::sin((x + y) * kTau / 22.0f);
    return Rgb(0.62f, 0.62f, 0.62f, stripe > 0.3f ? 0.6f : 0.0f);
  });
  canvas.RoundFrame(0.0f, 0.0f, 136.0f, 200.0f, 14.0f, 3.0f, Rgb(0.8f, 0.8f, 0.8f));
  return std::move(canvas).Take();
}

Picture Padlock() {
  // A brass padlock with a steel shackle on a clear ground, standing on a closed tray.
  Canvas canvas(128, 160);
  const Color steelDark{0.35f, 0.37f, 0.42f, 1.0f}, steel{0.78f, 0.8f, 0.85f, 1.0f};
  canvas.Ring(64.0f, 62.0f, 38.0f, 16.0f, steelDark);
  canvas.Ring(64.0f, 62.0f, 35.0f, 10.0f, steel);
  canvas.RoundRect(14.0f, 62.0f, 114.0f, 152.0f, 16.0f, Rgb(0.55f, 0.36f, 0.06f));
  canvas.ShadeBox(18, 66, 110, 148, [](float x, float y) {
    const float lit = 1.05f - 0.35f * (y - 66.0f) / 82.0f - 0.1f * std::abs(x - 50.0f) / 46.0f;
    return Scaled(Rgb(0.95f, 0.72f, 0.2f), lit);
  });
  canvas.RoundFrame(14.0f, 62.0f, 114.0f, 152.0f, 16.0f, 3.0f, Rgb(0.5f, 0.32f, 0.05f));
  canvas.Line({28.0f, 76.0f}, {28.0f, 136.0f}, 5.0f, Rgb(1.0f, 0.92f, 0.6f, 0.7f));
  const Color hole{0.18f, 0.12f, 0.05f, 1.0f};
  canvas.Disc(64.0f, 100.0f, 10.0f, hole);
  canvas.Polygon({{59.0f, 104.0f}, {69.0f, 104.0f}, {72.0f, 128.0f}, {56.0f, 128.0f}}, hole);
  return std::move(canvas).Take();
}

Picture MachineCase() {
  // The counting machine's top, 2.2 x 1.4 units: cream case, a feed tray on the left, an
  // output tray on the right, the roller slot between them, the display bezel at the front
  // and a blue band with vents along the back. Its edge is the case colour, for the sides.
  Canvas canvas(256, 164);
  const Color cream{0.9f, 0.88f, 0.82f, 1.0f};
  canvas.Shade([=](float x, float y) {
    const float sheen = 1.0f - 0.05f * std::abs(x - 128.0f) / 128.0f - 0.04f * y / 164.0f;
    return Scaled(cream, sheen);
  });
  const Color band{0.16f, 0.45f, 0.7f, 1.0f};
  canvas.RoundRect(8.0f, 6.0f, 248.0f, 30.0f, 8.0f, band);
  for (int i = 0; i < 9; ++i) {
    const float x = 84.0f + 11.0f * static_cast<float>(i);
    canvas.Line({x, 12.0f}, {x, 24.0f}, 4.0f, Scaled(band, 0.55f));
  }
  const Color recess{0.3f, 0.32f, 0.36f, 1.0f};
  for (const float x : {18.0f, 158.0f}) {
    canvas.RoundRect(x - 2.0f, 38.0f, x + 82.0f, 120.0f, 10.0f, Scaled(cream, 0.7f));
    canvas.RoundRect(x, 40.0f, x + 80.0f, 118.0f, 9.0f, recess);
  }
  canvas.RoundRect(104.0f, 40.0f, 152.0f, 118.0f, 8.0f, Rgb(0.12f, 0.12f, 0.14f));
  canvas.RoundRect(76.0f, 124.0f, 180.0f, 158.0f, 8.0f, Scaled(cream, 0.7f));
  for (const float x : {10.0f, 246.0f})
    for (const float y : {40.0f, 154.0f}) {
      canvas.Disc(x, y, 3.5f, Scaled(cream, 0.6f));
      canvas.Line({x - 2.0f, y}, {x + 2.0f, y}, 1.2f, Scaled(cream, 0.9f));
    }
  return std::move(canvas).Take();
}

Picture MachineDisplay() {
  // The counter's window: deep green glass with faint scan lines and a glare at the top.
  Canvas canvas(128, 48);
  canvas.Shade([](float, float y) {
    const float line = static_cast<int>(y) % 3 == 0 ? 0.85f : 1.0f;
    const float glare = y < 10.0f ? 1.6f - 0.06f * y : 1.0f;
    return Scaled(Rgb(0.05f, 0.16f, 0.1f), line * glare);
  });
  canvas.RoundFrame(0.0f, 0.0f, 128.0f, 48.0f, 6.0f, 3.0f, Rgb(0.1f, 0.1f, 0.12f));
  return std::move(canvas).Take();
}

Picture MachineRoller() {
  // A roller's end, seen down its axis: alternating sectors, so its round side shows
  // stripes that run round as it turns, and a hub.
  Canvas canvas(64, 64);
  canvas.Shade([](float x, float y) {
    const float a = std::atan2(y - 32.0f, x - 32.0f);
    const bool light = static_cast<int>(std::floor((a + kTau) / (kTau / 8.0f))) % 2 == 0;
    return light ? Rgb(0.85f, 0.86f, 0.9f) : Rgb(0.2f, 0.22f, 0.27f);
  });
  canvas.Disc(32.0f, 32.0f, 9.0f, Rgb(0.55f, 0.57f, 0.62f));
  canvas.Disc(32.0f, 32.0f, 4.0f, Rgb(0.15f, 0.15f, 0.18f));
  return std::move(canvas).Take();
}

Picture CaptionPlate() {
  // The ribbon behind the bonus caption: a warm red plate with a gold rim.
  Canvas canvas(256, 128);
  canvas.RoundRect(0.0f, 0.0f, 256.0f, 128.0f, 30.0f, Rgb(0.7f, 0.46f, 0.08f));
  canvas.RoundRect(5.0f, 5.0f, 251.0f, 123.0f, 26.0f, Rgb(1.0f, 0.84f, 0.3f));
  canvas.RoundRect(10.0f, 10.0f, 246.0f, 118.0f, 22.0f, Rgb(0.72f, 0.12f, 0.16f));
  canvas.ShadeBox(10, 10, 246, 50, [](float, float y) {
    return Rgb(1.0f, 1.0f, 1.0f, 0.12f * (1.0f - (y - 10.0f) / 40.0f));
  });
  return std::move(canvas).Take();
}

Picture Sparkle() {
  // A soft glint: a glow with a long four-pointed cross, white (the effect tints it).
  Canvas canvas(64, 64);
  canvas.Shade([](float x, float y) {
    const float dx = std::abs(x - 32.0f) / 32.0f, dy = std::abs(y - 32.0f) / 32.0f;
    const float glow = std::exp(-9.0f * (dx * dx + dy * dy));
    const float cross = std::exp(-120.0f * dx * dy) * std::max(0.0f, 1.0f - std::max(dx, dy));
    return Color::White().WithAlpha(std::min(1.0f, 0.8f * glow + cross));
  });
  return std::move(canvas).Take();
}

Picture Confetti() {
  // A little cloud of paper chips and curls in party colours; each particle shows one
  // cloud, turned its own way, so a burst looks like many chips.
  Canvas canvas(64, 64);
  const Color colours[] = {{0.95f, 0.3f, 0.35f, 1.0f},  {0.25f, 0.65f, 0.95f, 1.0f},
                           {1.0f, 0.84f, 0.2f, 1.0f},   {0.4f, 0.82f, 0.4f, 1.0f},
                           {0.75f, 0.45f, 0.95f, 1.0f}, {1.0f, 0.55f, 0.2f, 1.0f}};
  for (int i = 0; i < 6; ++i) {
    const float angle = kTau * static_cast<float>(i) / 6.0f + 0.4f;
    const float cx = 32.0f + 18.0f * std::cos(angle), cy = 32.0f + 18.0f * std::sin(angle);
    const float turn = angle * 1.7f;
    const Vec2 along{std::cos(turn) * 7.0f, std::sin(turn) * 7.0f};
    const Vec2 across{-std::sin(turn) * 4.0f, std::cos(turn) * 4.0f};
    const Vec2 c{cx, cy};
    canvas.Polygon({c - along - across, c + along - across, c + along + across, c - along + across},
                   colours[i]);
  }
  canvas.Disc(32.0f, 32.0f, 4.5f, colours[2]);
  return std::move(canvas).Take();
}

// One paper chip of a dialog's confetti, white so each emitter tints it its own colour: a
// rectangle folded across its middle, the far half a shade darker, with a clear margin so
// its edges stay soft when it turns.
Picture ConfettiChip() {
  Canvas canvas(40, 24);
  const Color shade{0.8f, 0.8f, 0.8f, 1.0f};
  canvas.RoundRect(2.0f, 2.0f, 38.0f, 22.0f, 2.0f, Color::White());
  canvas.Polygon({{21.0f, 2.0f}, {38.0f, 2.0f}, {38.0f, 22.0f}, {17.0f, 22.0f}}, shade);
  return std::move(canvas).Take();
}

}  // namespace

Picture PaintRainNote(std::string_view sign, Color light, Color dark, Lettering& lettering) {
  // A note at its own two-to-one shape in the middle of a clear square, so a square particle
  // shows it unstretched while it tumbles.
  Canvas canvas(96, 96);
  const Color paper = light.WithAlpha(1.0f), ink = dark.WithAlpha(1.0f);
  canvas.RoundRect(4.0f, 26.0f, 92.0f, 70.0f, 4.0f, ink);
  canvas.RoundRect(7.0f, 29.0f, 89.0f, 67.0f, 3.0f, paper);
  canvas.Ring(48.0f, 48.0f, 14.0f, 2.5f, Mix(paper, ink, 0.5f));
  lettering.Write(canvas, sign, {48.0f, 48.0f}, {18.0f, 20.0f}, ink);
  for (const float x : {18.0f, 78.0f}) canvas.Disc(x, 48.0f, 4.0f, Mix(paper, ink, 0.35f));
  return std::move(canvas).Take();
}

std::string RainNoteName(Kestrix::DollarType currency) {
  std::string name = Kestrix::DollarTypeName(currency);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "rain_" + name;
}

void PaintFloorThings(PictureBook& book) {
  Put(book, "wallet_shell", WalletShell());
  Put(book, "wallet_pocket", WalletPocket());
  Put(book, "wallet_strap", WalletStrap());
  Put(book, "brass_disc", MetalDisc(Rgb(0.95f, 0.74f, 0.25f)));
  Put(book, "slot_open", TrayOpen());
  Put(book, "slot_closed", TrayClosed());
  Put(book, "slot_padlock", Padlock());
  Put(book, "machine_case", MachineCase());
  Put(book, "machine_display", MachineDisplay());
  Put(book, "machine_roller", MachineRoller());
  Put(book, "caption_plate", CaptionPlate());
  Put(book, "sparkle", Sparkle());
  Put(book, "confetti", Confetti());
  Put(book, "confetti_chip", ConfettiChip());
}

}  // namespace kx::scene::art
