// The leaderboard's pictures: row plates for first, second, third and every other place, the
// players' avatars (a head and shoulders on a coloured disc) and the trophy the page shows
// while it has no rows.
#include <array>
#include <string>

#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

// Paints the leaderboard's pictures from plain shapes and files them in a PictureBook under fixed
// names. Each painter starts a clear Canvas of its own, lays its shapes from back to front and
// hands the pixels over with Take, so the painters share no state and could run in any order.
// PaintLeaderboardArt calls them all, and AvatarName gives both it and outside callers the same
// avatar names.
Picture RowPlate(Color face, Color rim) {
  Canvas canvas(512, 128);
  // The scaled rim colour reaches down to 126 while the rim above it ends at 118, so 8 pixels stay
  // visible as a thick lower edge.
  canvas.RoundRect(2.0f, 4.0f, 510.0f, 126.0f, 30.0f, Scaled(rim, 0.7f));
  canvas.RoundRect(4.0f, 2.0f, 508.0f, 118.0f, 28.0f, rim);
  canvas.RoundRect(12.0f, 10.0f, 500.0f, 110.0f, 22.0f, face);
  // The light band covers only y 10 to 44 of a face that runs to 110, which reads as a shine along
  // the top.
  canvas.RoundRect(12.0f, 10.0f, 500.0f, 44.0f, 18.0f, Mix(face, Color::White(), 0.35f));
  return std::move(canvas).Take();
}

Picture Avatar(Color back, Color shirt, Color skin) {
  Canvas canvas(128, 128);
  canvas.Disc(64.0f, 64.0f, 62.0f, Scaled(back, 0.6f));
  canvas.Disc(64.0f, 64.0f, 57.0f, back);
  // Shoulders below, then the head over them.
  canvas.Disc(64.0f, 128.0f, 46.0f, shirt);
  // The head ends at y 79 and the shoulders' disc, centred on the bottom edge, begins at 82, so a
  // thin strip of the back colour parts them.
  canvas.Disc(64.0f, 54.0f, 25.0f, skin);
  canvas.Disc(55.0f, 51.0f, 3.5f, Color{0.15f, 0.12f, 0.1f, 1.0f});
  canvas.Disc(73.0f, 51.0f, 3.5f, Color{0.15f, 0.12f, 0.1f, 1.0f});
  canvas.Line({56.0f, 63.0f}, {72.0f, 63.0f}, 3.0f, Color{0.5f, 0.2f, 0.15f, 1.0f});
  return std::move(canvas).Take();
}

Picture Trophy() {
  Canvas canvas(256, 256);
  const Color gold{1.0f, 0.78f, 0.18f, 1.0f};
  const Color deep{0.75f, 0.5f, 0.08f, 1.0f};
  // The handles go first, because the cup painted next has to cover the inner side of both rings.
  canvas.Ring(64.0f, 92.0f, 34.0f, 14.0f, deep);
  canvas.Ring(192.0f, 92.0f, 34.0f, 14.0f, deep);
  canvas.Polygon({{60.0f, 40.0f}, {196.0f, 40.0f}, {176.0f, 140.0f}, {80.0f, 140.0f}}, gold);
  canvas.Polygon({{116.0f, 140.0f}, {140.0f, 140.0f}, {148.0f, 190.0f}, {108.0f, 190.0f}}, deep);
  canvas.RoundRect(72.0f, 188.0f, 184.0f, 222.0f, 8.0f, gold);
  canvas.Disc(128.0f, 84.0f, 22.0f, Color{1.0f, 0.93f, 0.6f, 1.0f});
  return std::move(canvas).Take();
}

// The name field's rim, and the brighter one it gets while the player types.
Picture NameFieldPlate(bool editing) {
  Canvas canvas(512, 64);
  if (editing) {
    canvas.RoundFrame(0.0f, 0.0f, 512.0f, 64.0f, 22.0f, 5.0f, {1.0f, 0.85f, 0.3f, 1.0f});
  } else {
    // A light rim on the row's own plate: the plate still shows through.
    canvas.RoundFrame(0.0f, 0.0f, 512.0f, 64.0f, 22.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.55f});
  }
  return std::move(canvas).Take();
}

Picture Pencil() {
  Canvas canvas(64, 64);
  const Color wood{1.0f, 0.8f, 0.3f, 1.0f};
  canvas.Line({14.0f, 50.0f}, {48.0f, 16.0f}, 11.0f, wood);
  // Starts at (42, 22), inside the line before it, so the two colours meet without a gap.
  canvas.Line({42.0f, 22.0f}, {52.0f, 12.0f}, 11.0f, {0.95f, 0.45f, 0.45f, 1.0f});
  canvas.Polygon({{8.0f, 56.0f}, {10.0f, 44.0f}, {20.0f, 54.0f}}, {0.25f, 0.2f, 0.15f, 1.0f});
  return std::move(canvas).Take();
}

}  // namespace

// The index wraps, so a number past the last avatar still names a painted picture: with six
// avatars, index 8 gives "avatar_2".
std::string AvatarName(std::size_t index) {
  return "avatar_" + std::to_string(index % kAvatarCount);
}

void PaintLeaderboardArt(PictureBook& book) {
  book.Add("rank_bg_1", RowPlate({1.0f, 0.84f, 0.3f, 1.0f}, {0.8f, 0.56f, 0.1f, 1.0f}));
  book.Add("rank_bg_2", RowPlate({0.86f, 0.89f, 0.94f, 1.0f}, {0.55f, 0.6f, 0.68f, 1.0f}));
  book.Add("rank_bg_3", RowPlate({0.93f, 0.66f, 0.42f, 1.0f}, {0.64f, 0.38f, 0.2f, 1.0f}));
  book.Add("rank_bg_more", RowPlate({0.33f, 0.3f, 0.55f, 1.0f}, {0.2f, 0.18f, 0.36f, 1.0f}));
  book.Add("rank_bg_own", RowPlate({0.3f, 0.62f, 0.42f, 1.0f}, {0.16f, 0.4f, 0.26f, 1.0f}));
  const std::array<Color, kAvatarCount> backs = {{{0.35f, 0.65f, 0.95f, 1.0f},
                                                  {0.95f, 0.5f, 0.45f, 1.0f},
                                                  {0.55f, 0.85f, 0.45f, 1.0f},
                                                  {0.85f, 0.6f, 0.95f, 1.0f},
                                                  {1.0f, 0.8f, 0.3f, 1.0f},
                                                  {0.4f, 0.85f, 0.85f, 1.0f}}};
  const std::array<Color, 3> skins = {
      {{0.98f, 0.84f, 0.7f, 1.0f}, {0.8f, 0.6f, 0.42f, 1.0f}, {0.55f, 0.38f, 0.25f, 1.0f}}};
  // The shirt borrows the back colour three places on, dimmed, so it stands out from its own disc:
  // with six avatars, avatar 4 takes backs[1] for its shirt and skins[1].
  for (std::size_t i = 0; i < kAvatarCount; ++i)
    book.Add(AvatarName(i),
             Avatar(backs[i], Scaled(backs[(i + 3) % kAvatarCount], 0.6f), skins[i % 3]));
  book.Add("icon_ranking", Trophy());
  book.Add("name_field", NameFieldPlate(false));
  book.Add("name_field_glow", NameFieldPlate(true));
  book.Add("icon_pencil", Pencil());
}

}  // namespace kx::scene::art
