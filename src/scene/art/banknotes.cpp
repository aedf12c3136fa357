// Banknote faces: the currency's paper colour, a guilloche of fine waves and two rosettes, a
// double border, the sign in a medallion on the left and the denomination large on the right,
// small figures in the corners. Painted at 512 x 256 and kept at 256 x 128, the note mesh's
// two-to-one face.
#include <cmath>
#include <vector>

#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 256;
constexpr float kTau = 6.2831853f;

// Fine wave lines across the whole face: how much of a line covers (x, y).
float WaveLines(float x, float y, float phase) {
  const float wave = y + 14.0f * std::sin(x * 0.035f + phase) + 6.0f * std::sin(x * 0.09f);
  const float spacing = 11.0f;
  const float offset = std::fmod(std::fmod(wave, spacing) + spacing, spacing) - spacing * 0.5f;
  return std::clamp(1.2f - std::abs(offset), 0.0f, 1.0f);
}

// A rosette: closed wavy rings round a centre, drawn as thin lines.
float Rosette(float x, float y, Vec2 centre, float radius, int petals) {
  const float dx = x - centre.x, dy = y - centre.y;
  const float r = std::hypot(dx, dy);
  if (r > radius * 1.25f) return 0.0f;
  const float angle = std::atan2(dy, dx);
  float ink = 0.0f;
  for (int ring = 0; ring < 5; ++ring) {
    const float phase = static_cast<float>(ring) * kTau / 10.0f;
    const float line = radius * (0.55f + 0.1f * static_cast<float>(ring) / 4.0f) +
                       radius * 0.28f * std::sin(static_cast<float>(petals) * angle + phase);
    ink = std::max(ink, std::clamp(1.1f - std::abs(r - line), 0.0f, 1.0f));
  }
  return ink;
}

constexpr Vec2 kLeft{110.0f, 128.0f};   // the sign's medallion
constexpr Vec2 kRight{400.0f, 128.0f};  // the figure's rosette

// How much guilloche ink each pixel of a face carries (0..1). The same for every note, so it
// is worked out once.
const std::vector<float>& GuillocheMask() {
  static const std::vector<float> mask = [] {
    std::vector<float> m(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const float waves =
            0.45f * std::max(WaveLines(px, py, 0.0f), WaveLines(px, py + 5.0f, 2.1f));
        const float rosettes =
            0.7f * std::max(Rosette(px, py, kLeft, 95.0f, 12), Rosette(px, py, kRight, 105.0f, 16));
        const float ink = std::max(waves, rosettes);
        m[static_cast<std::size_t>(y * kWidth + x)] = ink;
      }
    return m;
  }();
  return mask;
}

}  // namespace

render::Picture PaintBanknote(const NoteLook& look, Lettering& lettering) {
  // Higher denominations lean a little toward the ink colour, so notes of one currency
  // tell apart at a glance while keeping its colour family.
  const float lean = std::min(0.3f, 0.06f * static_cast<float>(look.rank));
  const Color paper = Mix(look.light, look.dark, lean).WithAlpha(1.0f);
  const Color ink = look.dark.WithAlpha(1.0f);
  const Color fine = Mix(paper, ink, 0.35f);
  Canvas canvas(kWidth, kHeight, paper);

  // One pass: the paper, a soft light band down the middle like a watermark strip, and the
  // guilloche in a colour between paper and ink.
  const std::vector<float>& pattern = GuillocheMask();
  canvas.Shade([&](float x, float y) {
    const float band = 0.25f * std::exp(-std::pow((x - 300.0f) / 120.0f, 2.0f));
    const Color base = Mix(paper, Color::White(), band);
    const std::size_t at = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    return Mix(base, fine, pattern[at]);
  });

  // Border: a heavy frame and a thin line inside it.
  canvas.RoundFrame(6.0f, 6.0f, kWidth - 6.0f, kHeight - 6.0f, 14.0f, 9.0f, ink);
  canvas.RoundFrame(20.0f, 20.0f, kWidth - 20.0f, kHeight - 20.0f, 8.0f, 2.5f, ink.WithAlpha(0.8f));

  // The sign in its medallion.
  canvas.Disc(kLeft.x, kLeft.y, 72.0f, ink);
  canvas.Ring(kLeft.x, kLeft.y, 66.0f, 3.0f, paper);
  lettering.Write(canvas, look.sign, kLeft, {96.0f, 100.0f}, paper);

  // The denomination, large, with a paper rim so it reads over the pattern.
  lettering.Write(canvas, look.figure, {332.0f, 128.0f}, {236.0f, 116.0f}, ink, 5.0f, paper);
  for (const float y : {44.0f, 212.0f})
    lettering.Write(canvas, look.figure, {438.0f, y}, {86.0f, 24.0f}, ink);
  // Painted at twice the size a note is ever seen at, then halved: smooth and light.
  return render::paint::HalfSize(std::move(canvas).Take());
}

render::Picture PaintSign(std::string_view sign, Color light, Color dark, Lettering& lettering) {
  Canvas canvas(256, 256);
  canvas.Disc(128.0f, 128.0f, 120.0f, dark.WithAlpha(1.0f));
  canvas.Ring(128.0f, 128.0f, 108.0f, 6.0f, light.WithAlpha(1.0f));
  lettering.Write(canvas, sign, {128.0f, 128.0f}, {140.0f, 140.0f}, Color::White(), 4.0f,
                  Scaled(dark, 0.6f).WithAlpha(1.0f));
  return std::move(canvas).Take();
}

render::Picture PaintCurrencyPlate(std::string_view sign, Lettering& lettering) {
  Canvas canvas(256, 256, Color::White());
  canvas.RoundFrame(6.0f, 6.0f, 250.0f, 250.0f, 18.0f, 8.0f, Color{0.75f, 0.75f, 0.75f, 1.0f});
  canvas.Ring(128.0f, 128.0f, 92.0f, 4.0f, Color{0.85f, 0.85f, 0.85f, 1.0f});
  lettering.Write(canvas, sign, {128.0f, 128.0f}, {120.0f, 120.0f},
                  Color{0.55f, 0.55f, 0.55f, 1.0f});
  return std::move(canvas).Take();
}

}  // namespace kx::scene::art
