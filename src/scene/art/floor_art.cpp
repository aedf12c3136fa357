// The play floor's looks, one per wallet level: tiles, planks, lawn, carpets, marbles, gold.
//
// One picture covers the whole floor (the renderer lays a material's picture once over a
// shape's top), so each look is painted at the floor's own proportions, about 52 pixels to a
// unit, far end at the top; tiles and planks are sized to fit its width a whole number of times.
// The looks stay soft: the lit floor must never outshout the notes lying on it, so patterns keep to
// a few percent of contrast and colours sit below full brightness (the light adds about a sixth).
#include <algorithm>
#include <array>
#include <cmath>

#include "scene/art/art.h"
#include "scene/art/noise.h"

namespace kx::scene::art {
namespace {

constexpr float kSqrt3 = 1.7320508f;
constexpr float kW = static_cast<float>(kFloorPictureWidth);
constexpr float kH = static_cast<float>(kFloorPictureHeight);
// A tile or plank width that fits `n` times across the floor.
constexpr float Across(int n) { return kW / static_cast<float>(n); }

Color Rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
// `c` brightened (f > 1) or darkened (f < 1).
Color Tone(Color c, float f) { return Scaled(c, f); }
float Frac(float v) { return v - std::floor(v); }
// How much a line of `width` pixels centred on the multiples of `period` covers `v`.
float GridLine(float v, float period, float width) {
  const float d = std::abs(Frac(v / period + 0.5f) - 0.5f) * period;
  return std::clamp(width * 0.5f + 0.5f - d, 0.0f, 1.0f);
}

// A square grid of `size` pixel tiles: which tile, and how much grout covers the pixel.
struct TileHit {
  int col = 0, row = 0;
  float grout = 0.0f;
  float u = 0.0f, v = 0.0f;  // 0..1 across the tile
};
TileHit Tiles(float x, float y, float size, float grout) {
  TileHit t;
  t.row = static_cast<int>(std::floor(y / size));
  const float shifted = x;
  t.col = static_cast<int>(std::floor(shifted / size));
  t.u = Frac(shifted / size);
  t.v = Frac(y / size);
  t.grout = std::max(GridLine(shifted, size, grout), GridLine(y, size, grout));
  return t;
}

// Planks running up the floor: `width` wide, `length` long, joints staggered per column.
struct PlankHit {
  int col = 0, index = 0;
  float seam = 0.0f;
  float along = 0.0f;  // pixels from the plank's start
};
PlankHit Planks(float x, float y, float width, float length) {
  PlankHit p;
  p.col = static_cast<int>(std::floor(x / width));
  const float shift = noise::Hash(p.col, 0, 91u) * length;
  p.index = static_cast<int>(std::floor((y + shift) / length));
  p.along = Frac((y + shift) / length) * length;
  p.seam = std::max(GridLine(x, width, 1.6f), GridLine(y + shift, length, 1.6f));
  return p;
}

Color WoodPlanks(float x, float y, Color base, float width, float length, std::uint32_t seed) {
  const PlankHit p = Planks(x, y, width, length);
  const float plankTone = 0.93f + 0.12f * noise::Hash(p.col, p.index, seed);
  // Grain: lines along the plank, wavering, with the odd darker streak.
  const float waver = 5.0f * noise::Value(x * 0.05f, y * 0.012f, seed + 3u);
  const float grain = 0.5f + 0.5f * std::sin((x + waver) * 1.3f + static_cast<float>(p.index));
  const float streak = noise::Value(x * 0.3f, y * 0.02f, seed + 7u);
  const float f = plankTone * (0.97f + 0.04f * grain) * (0.95f + 0.06f * streak);
  return Mix(Tone(base, f), Tone(base, 0.6f), p.seam * 0.8f);
}

Color MarbleVeins(float x, float y, Color stone, Color vein, std::uint32_t seed, float strength) {
  // Veins are wavering diagonal streaks: a slow slope the noise bends but never folds back
  // (folded, they would read as contour lines), thinning out where a broad mask fades them.
  const float warp = noise::Cloudy(x / 80.0f, y / 80.0f, seed);
  const float mask =
      std::clamp((noise::Value(x / 110.0f, y / 110.0f, seed + 4u) - 0.3f) * 3.0f, 0.0f, 1.0f);
  const float main = std::abs(std::sin((x * 0.55f + y * 0.85f) * 0.028f + 1.3f * warp));
  const float fine = std::abs(std::sin((x * 0.9f - y * 0.45f) * 0.041f + 1.6f * warp + 1.3f));
  const float mainVein = std::pow(std::clamp(1.0f - main / 0.09f, 0.0f, 1.0f), 2.0f);
  const float fineVein = std::pow(std::clamp(1.0f - fine / 0.05f, 0.0f, 1.0f), 2.0f) * 0.45f;
  const Color cloudy = Tone(stone, 0.95f + 0.08f * warp);
  return Mix(cloudy, vein, std::max(mainVein, fineVein) * mask * strength);
}

Color CreamTiles(float x, float y) {
  // Large tiles of one flat colour, thin grout and a faint bevel: the plainest look first.
  const Color face = Rgb(0.82f, 0.78f, 0.7f);
  const TileHit t = Tiles(x, y, Across(4), 3.0f);
  Color c = face;
  if (t.u < 0.03f || t.v < 0.03f) c = Tone(face, 1.05f);
  if (t.u > 0.97f || t.v > 0.97f) c = Tone(face, 0.94f);
  return Mix(c, Rgb(0.7f, 0.66f, 0.6f), t.grout);
}

Color Terracotta(float x, float y) {
  const TileHit t = Tiles(x, y, Across(6), 3.0f);
  const float tileTone = 0.92f + 0.14f * noise::Hash(t.col, t.row, 5u);
  const float mottle = 0.96f + 0.06f * noise::Cloudy(x / 9.0f, y / 9.0f, 6u);
  return Mix(Tone(Rgb(0.72f, 0.44f, 0.32f), tileTone * mottle), Rgb(0.78f, 0.72f, 0.64f), t.grout);
}

Color Lawn(float x, float y) {
  const bool lightStripe = static_cast<int>(std::floor(x / Across(6))) % 2 == 0;
  const float blades = noise::Hash(static_cast<int>(x), static_cast<int>(y), 21u);
  const float patches = noise::Cloudy(x / 40.0f, y / 40.0f, 22u);
  const float f =
      (lightStripe ? 1.05f : 0.95f) * (0.94f + 0.08f * blades) * (0.96f + 0.06f * patches);
  return Tone(Rgb(0.38f, 0.58f, 0.28f), f);
}

Color Carpet(float x, float y, Color pile, Color pattern, float period, std::uint32_t seed) {
  const float fibre = noise::Hash(static_cast<int>(x), static_cast<int>(y), seed);
  const float wear = noise::Cloudy(x / 30.0f, y / 30.0f, seed + 1u);
  const Color base = Tone(pile, (0.95f + 0.07f * fibre) * (0.97f + 0.05f * wear));
  const float lattice = std::max(GridLine(x + y, period, 2.0f), GridLine(x - y, period, 2.0f));
  return Mix(base, pattern, lattice * 0.55f);
}

Color BlueCarpet(float x, float y) {
  const Color pile = Rgb(0.3f, 0.4f, 0.6f);
  Color c = Carpet(x, y, pile, Tone(pile, 1.2f), 40.0f, 31u);
  const float edge = std::min({x, y, kW - x, kH - y});
  if (edge < 12.0f) c = Tone(c, 0.82f);
  return c;
}

Color WhiteMarble(float x, float y) {
  const TileHit slab = Tiles(x, y, Across(2), 2.0f);
  const Color stone = MarbleVeins(x + 37.0f * static_cast<float>(slab.col),
                                  y + 53.0f * static_cast<float>(slab.row),
                                  Rgb(0.76f, 0.76f, 0.75f), Rgb(0.5f, 0.52f, 0.56f), 41u, 0.6f);
  return Mix(stone, Rgb(0.66f, 0.66f, 0.66f), slab.grout * 0.6f);
}

Color Chevron(float x, float y) {
  // Parquet in chevrons: columns of short planks at 45 degrees, alternating their slant.
  constexpr float kColumn = Across(6), kPlank = 13.0f;
  const int column = static_cast<int>(std::floor(x / kColumn));
  const float local = x - static_cast<float>(column) * kColumn;
  const float slant = column % 2 == 0 ? local : kColumn - local;
  const float s = y + slant;
  const int plank = static_cast<int>(std::floor(s / kPlank));
  const float tone = 0.9f + 0.16f * noise::Hash(column, plank, 51u);
  const float grain = 0.97f + 0.05f * noise::Value(local * 0.4f, s * 0.8f, 52u);
  const float seam = std::max(GridLine(s, kPlank, 2.4f), GridLine(x, kColumn, 1.6f));
  const Color wood = Rgb(0.74f, 0.52f, 0.3f);
  return Mix(Tone(wood, tone * grain), Tone(wood, 0.62f), seam * 0.8f);
}

Color MintChecker(float x, float y) {
  const TileHit t = Tiles(x, y, Across(6), 1.5f);
  const Color mint = Rgb(0.66f, 0.8f, 0.72f), cream = Rgb(0.84f, 0.82f, 0.75f);
  const Color face = (t.col + t.row) % 2 == 0 ? mint : cream;
  return Mix(face, Tone(mint, 0.85f), t.grout * 0.7f);
}

Color Sand(float x, float y) {
  const float ripple = std::sin(y * 0.14f + 7.0f * noise::Cloudy(x / 90.0f, y / 90.0f, 61u));
  const float grains = noise::Hash(static_cast<int>(x), static_cast<int>(y), 62u);
  const float f = (0.97f + 0.035f * ripple) * (0.95f + 0.07f * grains);
  return Tone(Rgb(0.84f, 0.74f, 0.55f), f);
}

Color SlateHexagons(float x, float y) {
  // Pointy-topped hexagons, `size` from centre to corner.
  constexpr float size = 30.0f;
  const float q = (kSqrt3 / 3.0f * x - y / 3.0f) / size;
  const float r = (2.0f / 3.0f * y) / size;
  // Round the axial coordinates to the nearest hexagon (by cube coordinates).
  float cx = std::round(q), cz = std::round(r), cy = std::round(-q - r);
  const float dx = std::abs(cx - q), dz = std::abs(cz - r), dy = std::abs(cy + q + r);
  if (dx > dy && dx > dz)
    cx = -cy - cz;
  else if (dz > dy)
    cz = -cx - cy;
  const float centreX = size * kSqrt3 * (cx + cz * 0.5f);
  const float centreY = size * 1.5f * cz;
  const float px = std::abs(x - centreX), py = std::abs(y - centreY);
  const float apothem = size * kSqrt3 * 0.5f;
  const float edge = apothem - std::max(px, px * 0.5f + py * kSqrt3 * 0.5f);
  const float grout = std::clamp(2.0f - edge, 0.0f, 1.0f);
  const float tone = 0.9f + 0.16f * noise::Hash(static_cast<int>(cx), static_cast<int>(cz), 71u);
  const float grain = 0.97f + 0.05f * noise::Cloudy(x / 7.0f, y / 7.0f, 72u);
  return Mix(Tone(Rgb(0.4f, 0.46f, 0.52f), tone * grain), Rgb(0.24f, 0.26f, 0.3f), grout);
}

Color RoyalCarpet(float x, float y) {
  const Color red = Rgb(0.56f, 0.12f, 0.15f);
  Color c = Carpet(x, y, red, Tone(red, 1.25f), 48.0f, 81u);
  // Little gold lozenges where the lattice lines cross.
  const float lx = std::abs(Frac((x + y) / 48.0f + 0.5f) - 0.5f);
  const float ly = std::abs(Frac((x - y) / 48.0f + 0.5f) - 0.5f);
  if (lx + ly < 0.07f) c = Mix(c, Rgb(0.8f, 0.62f, 0.28f), 0.8f);
  // A gold band inside the edge.
  const float edge = std::min({x, y, kW - x, kH - y});
  const float band = std::clamp(1.0f - std::abs(edge - 16.0f) / 3.5f, 0.0f, 1.0f);
  if (edge < 10.0f) c = Tone(c, 0.8f);
  return Mix(c, Rgb(0.78f, 0.6f, 0.26f), band);
}

Color TealMosaic(float x, float y) {
  const TileHit t = Tiles(x, y, Across(24), 1.5f);
  static constexpr std::array<Color, 3> kTeals{Color{0.2f, 0.52f, 0.55f, 1.0f},
                                               Color{0.25f, 0.58f, 0.6f, 1.0f},
                                               Color{0.16f, 0.46f, 0.5f, 1.0f}};
  const auto pick = static_cast<std::size_t>(noise::Hash(t.col, t.row, 91u) * 3.0f) % 3;
  return Mix(kTeals[pick], Rgb(0.72f, 0.76f, 0.74f), t.grout * 0.8f);
}

Color BlackMarble(float x, float y) {
  const TileHit slab = Tiles(x, y, Across(2), 2.0f);
  const Color stone = MarbleVeins(x + 71.0f * static_cast<float>(slab.col),
                                  y + 29.0f * static_cast<float>(slab.row),
                                  Rgb(0.13f, 0.13f, 0.15f), Rgb(0.72f, 0.58f, 0.3f), 101u, 0.7f);
  return Mix(stone, Rgb(0.05f, 0.05f, 0.06f), slab.grout);
}

Color TuftedVelvet(float x, float y) {
  // Diamond quilting: cushions between seams at 45 degrees, a button where seams cross.
  constexpr float kCell = 44.0f;
  const float a = (x + y) / kCell, b = (x - y) / kCell;
  const float fa = Frac(a) - 0.5f, fb = Frac(b) - 0.5f;
  const float cushion = 1.0f - 2.0f * std::max(std::abs(fa), std::abs(fb));  // 1 middle, 0 seam
  const float pile = 0.97f + 0.05f * noise::Hash(static_cast<int>(x), static_cast<int>(y), 111u);
  const Color velvet = Rgb(0.4f, 0.22f, 0.48f);
  Color c = Tone(velvet, (0.78f + 0.3f * std::sqrt(std::max(0.0f, cushion))) * pile);
  const float bx = std::abs(fa) - 0.5f, by = std::abs(fb) - 0.5f;
  const float button = std::hypot(bx * kCell, by * kCell);
  if (button < 4.0f) c = Mix(c, Rgb(0.78f, 0.64f, 0.36f), std::clamp(4.0f - button, 0.0f, 1.0f));
  return c;
}

Color GoldPlates(float x, float y) {
  const TileHit t = Tiles(x, y, Across(4), 2.5f);
  const Color gold = Rgb(0.8f, 0.62f, 0.26f);
  const float brushed = 0.97f + 0.05f * noise::Value(x * 0.8f, y * 0.05f, 121u);
  Color c = Tone(gold, brushed * (0.96f + 0.08f * noise::Hash(t.col, t.row, 122u)));
  if (t.u < 0.05f || t.v < 0.05f) c = Tone(c, 1.12f);
  if (t.u > 0.95f || t.v > 0.95f) c = Tone(c, 0.82f);
  // An embossed lozenge in each plate.
  const float d = std::abs(t.u - 0.5f) + std::abs(t.v - 0.5f);
  const float rim = std::clamp(1.0f - std::abs(d - 0.28f) * Across(4) / 2.0f, 0.0f, 1.0f);
  c = Mix(c, Tone(gold, d < 0.28f ? 1.08f : 0.86f), rim * 0.7f);
  return Mix(c, Rgb(0.45f, 0.33f, 0.12f), t.grout);
}

using Look = Color (*)(float, float);

Color OakPlanks(float x, float y) {
  return WoodPlanks(x, y, Rgb(0.76f, 0.6f, 0.42f), Across(12), 150.0f, 11u);
}
Color WalnutPlanks(float x, float y) {
  return WoodPlanks(x, y, Rgb(0.44f, 0.29f, 0.19f), Across(8), 190.0f, 12u);
}

// In the order the wallet levels reach them: homely first, lavish last.
constexpr std::array<Look, kFloorLookCount> kLooks{
    CreamTiles, OakPlanks,   Terracotta,   Lawn,         BlueCarpet,    WhiteMarble,
    Chevron,    MintChecker, Sand,         WalnutPlanks, SlateHexagons, RoyalCarpet,
    TealMosaic, BlackMarble, TuftedVelvet, GoldPlates};

}  // namespace

render::Picture PaintFloorLook(int level) {
  const std::size_t count = kLooks.size();
  const Look look = kLooks[static_cast<std::size_t>(std::max(level, 0)) % count];
  Canvas canvas(kFloorPictureWidth, kFloorPictureHeight);
  canvas.Shade([look](float x, float y) { return look(x, y); });
  return std::move(canvas).Take();
}

}  // namespace kx::scene::art
