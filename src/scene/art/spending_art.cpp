// The pictures of spending: the tab bar's icons (white, tinted by the tab's colour), the
// wallet and the arrow of the upgrade rows and dialogs, and the no-ads sign of the shop.
#include <vector>

#include "platform/log/log.h"
#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

using render::Picture;
using render::PictureBook;

// Side in pixels of the square canvas the tab icons and the arrow share. The shapes below use
// absolute coordinates fitted to 128, so changing this alone resizes the canvas but not the
// drawing.
constexpr int kIcon = 128;

Canvas Blank() { return Canvas(kIcon, kIcon); }

Picture Home() {
  Canvas c = Blank();
  c.Polygon({{64.0f, 12.0f}, {120.0f, 62.0f}, {8.0f, 62.0f}}, Color::White());
  // The walls start at y 56 while the roof ends at 62, so the overlap leaves no seam between the
  // two white shapes.
  c.RoundRect(22.0f, 56.0f, 106.0f, 116.0f, 6.0f, Color::White());
  c.RoundRect(52.0f, 78.0f, 76.0f, 116.0f, 4.0f, Color{0.0f, 0.0f, 0.0f, 0.35f});
  return std::move(c).Take();
}

Picture City() {
  Canvas c = Blank();
  c.RoundRect(10.0f, 52.0f, 44.0f, 118.0f, 4.0f, Color::White());
  c.RoundRect(48.0f, 14.0f, 82.0f, 118.0f, 4.0f, Color::White());
  c.RoundRect(86.0f, 38.0f, 118.0f, 118.0f, 4.0f, Color::White());
  const Color window{0.0f, 0.0f, 0.0f, 0.35f};
  for (int row = 0; row < 4; ++row)
    for (float x : {56.0f, 68.0f}) {
      // Rows start at y 26, 46, 66 and 86, so the last window ends at 96, inside the middle tower,
      // which runs from 14 to 118.
      const float y = 26.0f + 20.0f * static_cast<float>(row);
      c.RoundRect(x, y, x + 8.0f, y + 10.0f, 1.0f, window);
    }
  return std::move(c).Take();
}

Picture Upgrade() {
  Canvas c = Blank();
  c.Polygon({{64.0f, 8.0f},
             {116.0f, 64.0f},
             {86.0f, 64.0f},
             {86.0f, 118.0f},
             {42.0f, 118.0f},
             {42.0f, 64.0f},
             {12.0f, 64.0f}},
            Color::White());
  return std::move(c).Take();
}

Picture Ranking() {
  Canvas c = Blank();
  // A cup on a stand.
  c.RoundRect(30.0f, 12.0f, 98.0f, 62.0f, 22.0f, Color::White());
  // The handles are drawn as whole rings centred just outside the cup's sides. Their inner parts
  // merge into the cup, as both are the same white.
  c.Ring(26.0f, 34.0f, 14.0f, 6.0f, Color::White());
  c.Ring(102.0f, 34.0f, 14.0f, 6.0f, Color::White());
  c.RoundRect(56.0f, 60.0f, 72.0f, 92.0f, 3.0f, Color::White());
  c.RoundRect(34.0f, 92.0f, 94.0f, 116.0f, 5.0f, Color::White());
  return std::move(c).Take();
}

Picture Arrow() {
  Canvas c = Blank();
  c.Polygon({{14.0f, 44.0f},
             {70.0f, 44.0f},
             {70.0f, 16.0f},
             {120.0f, 64.0f},
             {70.0f, 112.0f},
             {70.0f, 84.0f},
             {14.0f, 84.0f}},
            Color::White());
  return std::move(c).Take();
}

Picture Wallet() {
  // This canvas is 256 a side, not kIcon, so its coordinates can't be mixed with those of the tab
  // icons.
  Canvas c(256, 256);
  const Color edge{0.3f, 0.16f, 0.07f, 1.0f};
  const Color leather{0.62f, 0.36f, 0.16f, 1.0f};
  c.RoundRect(40.0f, 50.0f, 200.0f, 120.0f, 10.0f,
              Color{0.45f, 0.78f, 0.42f, 1.0f});  // a note peeking out
  // Later shapes cover earlier ones, so the order matters: the wallet starts at y 80 and leaves
  // only the note's top 30 pixels showing. The leather is inset 6 pixels on each side, which
  // leaves this darker shape as a rim.
  c.RoundRect(18.0f, 80.0f, 238.0f, 226.0f, 26.0f, edge);
  c.RoundRect(24.0f, 86.0f, 232.0f, 220.0f, 22.0f, leather);
  c.RoundRect(130.0f, 120.0f, 244.0f, 186.0f, 18.0f, edge);
  c.RoundRect(136.0f, 126.0f, 238.0f, 180.0f, 14.0f, Mix(leather, Color::White(), 0.15f));
  c.Disc(170.0f, 153.0f, 12.0f, Color{1.0f, 0.8f, 0.2f, 1.0f});
  c.Line({40.0f, 100.0f}, {40.0f, 206.0f}, 4.0f, Color{1.0f, 0.9f, 0.7f, 0.4f});
  return std::move(c).Take();
}

Picture NoAds() {
  Canvas c(256, 256);
  c.RoundRect(40.0f, 70.0f, 216.0f, 186.0f, 18.0f, Color{0.3f, 0.3f, 0.36f, 1.0f});
  c.Polygon({{108.0f, 100.0f}, {160.0f, 128.0f}, {108.0f, 156.0f}}, Color::White());
  c.Ring(128.0f, 128.0f, 104.0f, 18.0f, Color{0.88f, 0.16f, 0.2f, 1.0f});
  // The bar's ends lie about 102 pixels from the centre, close to the ring's radius of 104, so
  // they run into the ring.
  c.Line({56.0f, 56.0f}, {200.0f, 200.0f}, 18.0f, Color{0.88f, 0.16f, 0.2f, 1.0f});
  return std::move(c).Take();
}

}  // namespace

void PaintSpendingArt(PictureBook& book) {
  const auto put = [&book](const char* name, Picture picture) {
    // A picture the book refuses is logged by name and the rest are still added.
    if (!book.Add(name, std::move(picture)))
      log::Error(std::string("picture ") + name + " could not be kept");
  };
  put("icon_tab_home", Home());
  put("icon_tab_city", City());
  put("icon_tab_upgrade", Upgrade());
  put("icon_tab_ranking", Ranking());
  put("icon_arrow", Arrow());
  put("icon_wallet", Wallet());
  put("icon_no_ads", NoAds());
}

}  // namespace kx::scene::art
