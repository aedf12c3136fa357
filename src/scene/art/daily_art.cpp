// The pictures of the daily features: the wheel's disc, rim and pointer, the more menu's
// icons (wheel, calendar, missions, settings), the tick of a claimed day or a done mission,
// the wallet of the wallet missions, the tutorial's pointing hand and the sound switches.
// White shapes are tinted by their widgets; the rest carry their own colours.
#include <cmath>

#include "platform/log/log.h"
#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

constexpr float kPi = 3.14159265f;
constexpr Color kInk{0.16f, 0.12f, 0.24f, 1.0f};

// A plain white disc filling its square: the wheel's slices are pies of it.
Picture WheelDisc() {
  Canvas canvas(256, 256);
  canvas.Disc(128.0f, 128.0f, 127.0f, Color::White());
  return std::move(canvas).Take();
}

// The wheel's golden rim, a clear middle.
Picture WheelRim() {
  Canvas canvas(256, 256);
  canvas.Ring(128.0f, 128.0f, 124.0f, 14.0f, Color{0.55f, 0.32f, 0.05f, 1.0f});
  canvas.Ring(128.0f, 128.0f, 121.0f, 9.0f, Color{1.0f, 0.8f, 0.25f, 1.0f});
  canvas.Ring(128.0f, 128.0f, 112.0f, 2.0f, Color{0.55f, 0.32f, 0.05f, 0.7f});
  return std::move(canvas).Take();
}

// The pointer at the top of the wheel: a red drop pointing down.
Picture WheelPointer() {
  Canvas canvas(128, 160);
  canvas.Polygon({{14.0f, 40.0f}, {114.0f, 40.0f}, {64.0f, 156.0f}}, kInk);
  canvas.Disc(64.0f, 44.0f, 44.0f, kInk);
  canvas.Polygon({{24.0f, 46.0f}, {104.0f, 46.0f}, {64.0f, 144.0f}},
                 Color{0.92f, 0.18f, 0.22f, 1.0f});
  canvas.Disc(64.0f, 46.0f, 38.0f, Color{0.92f, 0.18f, 0.22f, 1.0f});
  canvas.Disc(64.0f, 46.0f, 14.0f, Color{1.0f, 0.85f, 0.3f, 1.0f});
  return std::move(canvas).Take();
}

// A small wheel: the more menu's lucky-spin entry.
Picture SpinIcon() {
  Canvas canvas(128, 128);
  const Color colours[] = {{0.95f, 0.3f, 0.35f, 1.0f},
                           {1.0f, 0.8f, 0.2f, 1.0f},
                           {0.3f, 0.7f, 1.0f, 1.0f},
                           {0.4f, 0.85f, 0.4f, 1.0f}};
  canvas.Disc(64.0f, 64.0f, 58.0f, kInk);
  for (int i = 0; i < 8; ++i) {
    const float a0 = static_cast<float>(i) * kPi / 4.0f, a1 = a0 + kPi / 4.0f;
    std::vector<Vec2> pie{{64.0f, 64.0f}};
    for (int s = 0; s <= 6; ++s) {
      const float a = a0 + (a1 - a0) * static_cast<float>(s) / 6.0f;
      pie.push_back({64.0f + 52.0f * std::sin(a), 64.0f - 52.0f * std::cos(a)});
    }
    canvas.Polygon(pie, colours[i % 4]);
  }
  canvas.Disc(64.0f, 64.0f, 10.0f, Color::White());
  return std::move(canvas).Take();
}

// A calendar page with a ring binding: the daily login.
Picture CalendarIcon() {
  Canvas canvas(128, 128);
  canvas.RoundRect(14.0f, 20.0f, 114.0f, 116.0f, 14.0f, kInk);
  canvas.RoundRect(20.0f, 26.0f, 108.0f, 110.0f, 10.0f, Color::White());
  canvas.RoundRect(20.0f, 26.0f, 108.0f, 52.0f, 8.0f, Color{0.92f, 0.22f, 0.28f, 1.0f});
  for (const float x : {42.0f, 86.0f})
    canvas.RoundRect(x - 5.0f, 10.0f, x + 5.0f, 36.0f, 4.0f, kInk);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const float x = 30.0f + 20.0f * static_cast<float>(c),
                  y = 62.0f + 15.0f * static_cast<float>(r);
      canvas.RoundRect(x, y, x + 12.0f, y + 9.0f, 2.0f, Color{0.55f, 0.5f, 0.65f, 1.0f});
    }
  return std::move(canvas).Take();
}

// A clipboard with ticked lines: the missions.
Picture MissionsIcon() {
  Canvas canvas(128, 128);
  canvas.RoundRect(22.0f, 16.0f, 106.0f, 118.0f, 12.0f, kInk);
  canvas.RoundRect(28.0f, 22.0f, 100.0f, 112.0f, 8.0f, Color{1.0f, 0.96f, 0.86f, 1.0f});
  canvas.RoundRect(46.0f, 8.0f, 82.0f, 28.0f, 6.0f, Color{0.55f, 0.5f, 0.65f, 1.0f});
  for (int i = 0; i < 3; ++i) {
    const float y = 46.0f + 22.0f * static_cast<float>(i);
    canvas.Line({38.0f, y}, {44.0f, y + 6.0f}, 5.0f, Color{0.2f, 0.7f, 0.3f, 1.0f});
    canvas.Line({44.0f, y + 6.0f}, {54.0f, y - 6.0f}, 5.0f, Color{0.2f, 0.7f, 0.3f, 1.0f});
    canvas.RoundRect(60.0f, y - 3.0f, 92.0f, y + 4.0f, 3.0f, kInk);
  }
  return std::move(canvas).Take();
}

// Three dots on a pill: the more button.
Picture MoreIcon() {
  Canvas canvas(128, 128);
  for (const float x : {32.0f, 64.0f, 96.0f}) {
    canvas.Disc(x, 66.0f, 14.0f, Color{0.0f, 0.0f, 0.0f, 0.3f});
    canvas.Disc(x, 64.0f, 13.0f, Color::White());
  }
  return std::move(canvas).Take();
}

// A green tick on a white disc: a claimed day, a done mission.
Picture Tick() {
  Canvas canvas(128, 128);
  canvas.Disc(64.0f, 66.0f, 60.0f, Color{0.0f, 0.0f, 0.0f, 0.3f});
  canvas.Disc(64.0f, 64.0f, 58.0f, Color::White());
  canvas.Disc(64.0f, 64.0f, 50.0f, Color{0.2f, 0.72f, 0.3f, 1.0f});
  canvas.Line({36.0f, 64.0f}, {56.0f, 84.0f}, 14.0f, Color::White());
  canvas.Line({56.0f, 84.0f}, {94.0f, 44.0f}, 14.0f, Color::White());
  return std::move(canvas).Take();
}

// A leather wallet with a note peeking out.
Picture Wallet() {
  Canvas canvas(128, 128);
  canvas.RoundRect(30.0f, 22.0f, 100.0f, 64.0f, 6.0f, Color{0.55f, 0.85f, 0.5f, 1.0f});
  canvas.RoundRect(12.0f, 40.0f, 116.0f, 112.0f, 14.0f, Color{0.36f, 0.2f, 0.1f, 1.0f});
  canvas.RoundRect(16.0f, 44.0f, 112.0f, 108.0f, 11.0f, Color{0.62f, 0.38f, 0.2f, 1.0f});
  canvas.RoundRect(70.0f, 62.0f, 118.0f, 90.0f, 8.0f, Color{0.36f, 0.2f, 0.1f, 1.0f});
  canvas.Disc(86.0f, 76.0f, 6.0f, Color{1.0f, 0.82f, 0.3f, 1.0f});
  return std::move(canvas).Take();
}

// The tutorial's hand, its finger pointing up to the top-left corner.
Picture Hand() {
  Canvas canvas(160, 200);
  const Color skin{1.0f, 0.86f, 0.72f, 1.0f};
  const Color edge{0.42f, 0.26f, 0.2f, 1.0f};
  auto hand = [&](float grow, Color c) {
    canvas.RoundRect(48.0f - grow, 8.0f - grow, 80.0f + grow, 120.0f + grow, 16.0f + grow, c);
    canvas.RoundRect(40.0f - grow, 86.0f - grow, 146.0f + grow, 190.0f + grow, 34.0f + grow, c);
    for (const float x : {90.0f, 114.0f})
      canvas.RoundRect(x - grow, 72.0f - grow, x + 26.0f + grow, 130.0f + grow, 13.0f + grow, c);
    canvas.RoundRect(12.0f - grow, 116.0f - grow, 64.0f + grow, 146.0f + grow, 15.0f + grow, c);
  };
  hand(5.0f, edge);
  hand(0.0f, skin);
  canvas.RoundRect(54.0f, 14.0f, 74.0f, 34.0f, 8.0f, Color{1.0f, 0.95f, 0.9f, 1.0f});
  return std::move(canvas).Take();
}

// A note and a speaker: the music and sound switches' pictures (white, tinted).
Picture Music() {
  Canvas canvas(128, 128);
  canvas.Line({54.0f, 26.0f}, {54.0f, 94.0f}, 10.0f, Color::White());
  canvas.Line({54.0f, 26.0f}, {98.0f, 16.0f}, 10.0f, Color::White());
  canvas.Line({98.0f, 16.0f}, {98.0f, 84.0f}, 10.0f, Color::White());
  canvas.Disc(42.0f, 96.0f, 16.0f, Color::White());
  canvas.Disc(86.0f, 86.0f, 16.0f, Color::White());
  return std::move(canvas).Take();
}

Picture Speaker() {
  Canvas canvas(128, 128);
  canvas.Polygon({{18.0f, 48.0f},
                  {42.0f, 48.0f},
                  {72.0f, 20.0f},
                  {72.0f, 108.0f},
                  {42.0f, 80.0f},
                  {18.0f, 80.0f}},
                 Color::White());
  canvas.Ring(72.0f, 64.0f, 28.0f, 7.0f, Color::White());
  canvas.Ring(72.0f, 64.0f, 46.0f, 7.0f, Color::White());
  return std::move(canvas).Take();
}

}  // namespace

void PaintDailyArt(PictureBook& book, Lettering& /*lettering*/) {
  const auto put = [&book](const char* name, Picture picture) {
    if (!book.Add(name, std::move(picture)))
      log::Error(std::string("picture ") + name + " could not be kept");
  };
  put("wheel_disc", WheelDisc());
  put("wheel_rim", WheelRim());
  put("wheel_pointer", WheelPointer());
  put("icon_spin", SpinIcon());
  put("icon_calendar", CalendarIcon());
  put("icon_missions", MissionsIcon());
  put("icon_more", MoreIcon());
  put("icon_tick", Tick());
  put("icon_wallet", Wallet());
  put("tutorial_hand", Hand());
  put("icon_music", Music());
  put("icon_sound", Speaker());
}

}  // namespace kx::scene::art
