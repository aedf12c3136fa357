// The cross promotion's pictures: the HUD button's icon and one poster per promoted game,
// painted from the recipe its table entry carries (global_config.h), so a deployment that
// promotes another game describes its poster in data and needs no artwork file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "online/global_config.h"
#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

// Paints one poster for each promoted game, plus the icon of the button that leads to them.
// PaintCrossPromotionArt walks the table's game ids, pairs each with the recipe at the same index
// and files the result under the name GlobalConfig gives that id. Poster lays down the sky, lets
// the recipe's motif choose one scenery painter, then adds lettering, pill and frame, and trims
// the corners last. The scenery painters take only colours from the recipe; their heights are
// fixed numbers that suit this poster size.
constexpr int kPosterWidth = 432;
constexpr int kPosterHeight = 648;  // 2:3, as the overlay shows it

// Taking the array by reference keeps its length in the type, so anything but three floats fails
// to compile. The colour is opaque.
Color ColourOf(const float (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2], 1.0f}; }

// Four rounded tiles: "more games".
Picture MoreGamesIcon() {
  Canvas canvas(256, 256);
  const Color tiles[] = {{0.98f, 0.42f, 0.36f, 1.0f},
                         {0.32f, 0.7f, 0.98f, 1.0f},
                         {1.0f, 0.8f, 0.22f, 1.0f},
                         {0.42f, 0.85f, 0.45f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    // Column from i % 2, row from i / 2: tile 3 sits at (132, 132). Tiles are 80 wide at a step of
    // 92, and each dark backing is 92 wide, so the backings meet exactly and fill the gaps.
    const float x = 40.0f + static_cast<float>(i % 2) * 92.0f;
    const float y = 40.0f + static_cast<float>(i / 2) * 92.0f;
    canvas.RoundRect(x - 4.0f, y - 4.0f, x + 88.0f, y + 88.0f, 24.0f,
                     Color{0.1f, 0.12f, 0.2f, 0.9f});
    canvas.RoundRect(x, y, x + 80.0f, y + 80.0f, 20.0f, tiles[i]);
  }
  return std::move(canvas).Take();
}

void Ripples(Canvas& canvas, const PromotedGamePicture& recipe) {
  const Color water = ColourOf(recipe.ground);
  const Color ring = ColourOf(recipe.accent);
  const float w = static_cast<float>(canvas.width());
  // Runs past the left, right and bottom edges, so only the top with its wide 200 pixel corners
  // shows, as a curved shore.
  canvas.RoundRect(-40.0f, 330.0f, w + 40.0f, 760.0f, 200.0f, water);
  // Radii 40, 78, 116 and 154 with opacity 0.85, 0.67, 0.49 and 0.31, so the rings fade as they
  // spread.
  for (int i = 0; i < 4; ++i)
    canvas.Ring(w * 0.5f, 500.0f, 40.0f + 38.0f * static_cast<float>(i), 6.0f,
                ring.WithAlpha(0.85f - 0.18f * static_cast<float>(i)));
  canvas.Disc(w * 0.5f, 500.0f, 16.0f, ring);
  // A lily pad with its notch.
  canvas.Disc(110.0f, 420.0f, 34.0f, Color{0.25f, 0.62f, 0.3f, 1.0f});
  // The notch is a wedge of water colour painted over the pad, which works only while the pad lies
  // wholly on the water.
  canvas.Polygon({{110.0f, 420.0f}, {150.0f, 400.0f}, {150.0f, 430.0f}}, water);
}

void Lanterns(Canvas& canvas, const PromotedGamePicture& recipe) {
  const Color glow = ColourOf(recipe.accent);
  const Color hill = ColourOf(recipe.ground);
  const float w = static_cast<float>(canvas.width());
  // Both hills are discs centred below the 648 pixel canvas, so only their caps show, from about y
  // 500 and 510 down.
  canvas.Disc(w * 0.25f, 760.0f, 260.0f, Scaled(hill, 0.8f));
  canvas.Disc(w * 0.8f, 790.0f, 280.0f, hill);
  const Vec2 spots[] = {
      {90.0f, 300.0f}, {220.0f, 380.0f}, {340.0f, 280.0f}, {150.0f, 470.0f}, {300.0f, 500.0f}};
  for (const Vec2& spot : spots) {
    // The faint halo goes under the solid body. The darker foot comes last and overlaps the body
    // by 4 pixels, so no seam shows.
    canvas.Disc(spot.x, spot.y, 44.0f, glow.WithAlpha(0.25f));
    canvas.RoundRect(spot.x - 20.0f, spot.y - 28.0f, spot.x + 20.0f, spot.y + 28.0f, 12.0f, glow);
    canvas.RoundRect(spot.x - 12.0f, spot.y + 24.0f, spot.x + 12.0f, spot.y + 34.0f, 3.0f,
                     Scaled(glow, 0.55f));
  }
}

void Mirror(Canvas& canvas, const PromotedGamePicture& recipe) {
  const Color frame = ColourOf(recipe.accent);
  const Color floor = ColourOf(recipe.ground);
  const float w = static_cast<float>(canvas.width());
  canvas.RoundRect(-10.0f, 540.0f, w + 10.0f, 700.0f, 0.0f, floor);
  // The mirror: a round-topped frame with the sky reflected paler inside.
  canvas.RoundRect(w * 0.5f - 100.0f, 222.0f, w * 0.5f + 100.0f, 510.0f, 100.0f, frame);
  // Inset by 16 on every side with a radius 16 smaller (84 against 100), which keeps the frame
  // equally thick around the curve.
  canvas.RoundRect(w * 0.5f - 84.0f, 238.0f, w * 0.5f + 84.0f, 494.0f, 84.0f,
                   Mix(ColourOf(recipe.sky), Color::White(), 0.55f));
  canvas.Line({w * 0.5f - 46.0f, 300.0f}, {w * 0.5f + 10.0f, 246.0f}, 14.0f,
              Color::White().WithAlpha(0.7f));
  // The keep beside it.
  canvas.RoundRect(40.0f, 380.0f, 100.0f, 560.0f, 4.0f, Scaled(floor, 0.7f));
  // Three battlements, 16 wide at a step of 22: the last spans 84 to 100 and ends flush with the
  // keep. They reach 4 pixels into it in the same colour, so they join.
  for (int i = 0; i < 3; ++i)
    canvas.RoundRect(40.0f + 22.0f * static_cast<float>(i), 362.0f,
                     56.0f + 22.0f * static_cast<float>(i), 384.0f, 2.0f, Scaled(floor, 0.7f));
}

// Makes the picture clear outside its rounded corners (the sky and the scenery are painted
// edge to edge), with a one-pixel soft edge.
void ClearOutsideCorners(Picture& picture, float radius) {
  const float w = static_cast<float>(picture.width);
  const float h = static_cast<float>(picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      // The nearest point of the rectangle left after shrinking by the radius. Away from the
      // corners this measures straight across, and the outermost pixels come to -0.5, so straight
      // edges are kept whole. The radius must not exceed half of either side, or the clamp's
      // bounds would cross.
      const float cx = std::clamp(px, radius, w - radius);
      const float cy = std::clamp(py, radius, h - radius);
      const float outside = std::hypot(px - cx, py - cy) - radius;  // > 0 beyond the edge
      if (outside <= -0.5f) continue;
      // Fades over one pixel: a centre right on the curve keeps half its alpha, and one half a
      // pixel beyond keeps none.
      const float keep = std::clamp(0.5f - outside, 0.0f, 1.0f);
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                             static_cast<std::size_t>(x)) *
                                4 +
                            3;
      // Offset 3 is the alpha byte; the colour bytes stay as they were.
      picture.rgba[i] = static_cast<std::uint8_t>(std::lround(picture.rgba[i] * keep));
    }
  }
}

Picture Poster(const PromotedGamePicture& recipe, Lettering& lettering) {
  Canvas canvas(kPosterWidth, kPosterHeight);
  const Color sky = ColourOf(recipe.sky);
  const float h = static_cast<float>(kPosterHeight);
  canvas.RoundRect(0.0f, 0.0f, static_cast<float>(kPosterWidth), h, 36.0f, Color::White());
  // The sky darkens upward; one colour a row.
  std::vector<Color> rows(static_cast<std::size_t>(kPosterHeight));
  // Each row's colour is worked out once here, so the shading below only has to look it up for
  // each pixel.
  for (int y = 0; y < kPosterHeight; ++y)
    rows[static_cast<std::size_t>(y)] = Mix(Scaled(sky, 0.75f), Mix(sky, Color::White(), 0.35f),
                                            (static_cast<float>(y) + 0.5f) / h);
  // Stops 6 pixels short of the edges, which the 8 pixel frame later covers. The box has square
  // corners that stick out past the rounded ones.
  canvas.ShadeBox(6, 6, kPosterWidth - 6, kPosterHeight - 6,
                  [&rows](float, float y) { return rows[static_cast<std::size_t>(y)]; });
  // A motif that matches none of these names leaves the plain sky, and the poster is still
  // finished.
  if (recipe.motif == "ripples")
    Ripples(canvas, recipe);
  else if (recipe.motif == "lanterns")
    Lanterns(canvas, recipe);
  else if (recipe.motif == "mirror")
    Mirror(canvas, recipe);
  const float cx = static_cast<float>(kPosterWidth) * 0.5f;
  const Color ink{0.1f, 0.1f, 0.16f, 1.0f};
  if (!recipe.title.empty())
    lettering.Write(canvas, recipe.title, {cx, 96.0f}, {380.0f, 90.0f}, Color::White(), 4.0f, ink);
  if (!recipe.tagline.empty())
    lettering.Write(canvas, recipe.tagline, {cx, 176.0f}, {360.0f, 40.0f}, Color::White(), 3.0f,
                    ink);
  // "PLAY" on a pill along the foot.
  canvas.RoundRect(cx - 130.0f, h - 120.0f, cx + 130.0f, h - 40.0f, 40.0f, ink);
  // Inset by 6 on every side, leaving the dark pill beneath as an outline.
  canvas.RoundRect(cx - 124.0f, h - 114.0f, cx + 124.0f, h - 46.0f, 34.0f,
                   Color{0.3f, 0.8f, 0.35f, 1.0f});
  lettering.Write(canvas, "PLAY", {cx, h - 80.0f}, {200.0f, 44.0f}, Color::White(), 3.0f, ink);
  // Painted after the scenery, which runs out to the edges and would otherwise cover the frame.
  canvas.RoundFrame(0.0f, 0.0f, static_cast<float>(kPosterWidth), h, 36.0f, 8.0f, ink);
  Picture poster = std::move(canvas).Take();
  // Has to come last, on the finished pixels: the sky's square corners and the scenery are cut
  // away together.
  ClearOutsideCorners(poster, 36.0f);
  return poster;
}

}  // namespace

void PaintCrossPromotionArt(PictureBook& book, Lettering& lettering) {
  book.Add("icon_more_games", MoreGamesIcon());
  const CrossPromoteTable& table = GlobalConfig::Table();
  for (std::size_t i = 0; i < table.ListCrossPromoteGameId.size(); ++i) {
    // The two lists are matched by index. With three ids and two recipes, the third game gets a
    // default recipe, so every id still has a poster under its name.
    const PromotedGamePicture recipe = i < table.ListCrossPromotePictures.size()
                                           ? table.ListCrossPromotePictures[i]
                                           : PromotedGamePicture{};
    book.Add(GlobalConfig::PictureName(table.ListCrossPromoteGameId[i]), Poster(recipe, lettering));
  }
}

}  // namespace kx::scene::art
