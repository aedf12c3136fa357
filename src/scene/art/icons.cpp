// Icons, 256 x 256 on a clear ground: the gold-time star, the robot hand, cash, the ruby, the
// gift, the lock of a closed slot, and the floor tiles.
#include <cmath>
#include <vector>

#include "scene/art/art.h"

namespace kx::scene::art {
namespace {

// The painters below place their shapes with literal coordinates worked out for a 256-pixel
// square, so changing this value resizes the canvas but does not scale the drawings.
constexpr float kSize = 256.0f;
constexpr float kPi = 3.14159265f;

// Walks once round the centre in points * 2 equal steps, taking the outer radius on even steps and
// the inner on odd ones, so tips and notches alternate. The start at -kPi / 2 puts the first tip
// straight up, since y grows downward. For PaintGoldStar's rim, i = 0 gives (128, 14), and i = 1,
// turned by 36 degrees, gives a notch near (161, 91).
std::vector<Vec2> StarPoints(Vec2 centre, float outer, float inner, int points) {
  std::vector<Vec2> star;
  for (int i = 0; i < points * 2; ++i) {
    const float angle = -kPi / 2.0f + kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    star.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
  }
  return star;
}

Canvas Blank() { return Canvas(static_cast<int>(kSize), static_cast<int>(kSize)); }

}  // namespace

render::Picture PaintGoldStar() {
  Canvas canvas = Blank();
  // The centre sits 8 below the middle because a five-pointed star reaches further up than down:
  // the rim runs from y = 14 to about y = 235.
  const Vec2 centre{128.0f, 136.0f};
  canvas.Polygon(StarPoints(centre, 122.0f, 56.0f, 5), Color{0.78f, 0.45f, 0.05f, 1.0f});
  canvas.Polygon(StarPoints(centre, 104.0f, 46.0f, 5), Color{1.0f, 0.8f, 0.15f, 1.0f});
  // A light facet on the upper left arms: the star looks struck, not flat.
  canvas.Polygon(
      {{centre.x, centre.y - 104.0f}, {centre.x, centre.y}, {centre.x - 99.0f, centre.y - 32.0f}},
      Color{1.0f, 0.95f, 0.6f, 0.55f});
  canvas.Disc(centre.x, centre.y, 20.0f, Color{1.0f, 0.95f, 0.7f, 0.6f});
  // Take is called on the canvas as an rvalue, so nothing may draw on the canvas after this.
  return std::move(canvas).Take();
}

// Each part is a dark shape with a slightly smaller steel or light one over it, which leaves a
// dark outline. The parts go from back to front: the palm covers the lower ends of the fingers and
// the root of the thumb, so neither needs a fitted joint.
render::Picture PaintRobotHand() {
  Canvas canvas = Blank();
  const Color steel{0.62f, 0.7f, 0.8f, 1.0f};
  const Color dark{0.18f, 0.26f, 0.4f, 1.0f};
  const Color light{0.85f, 0.9f, 0.97f, 1.0f};
  const Color glow{0.3f, 0.75f, 1.0f, 1.0f};
  // Fingers (three joints each), then the thumb, the palm and the wrist.
  for (int i = 0; i < 4; ++i) {
    // The fingers start at x = 70, 104, 138 and 172, and the two in the middle reach 16 higher
    // than the outer two.
    const float x = 70.0f + 34.0f * static_cast<float>(i);
    const float top = i == 1 || i == 2 ? 22.0f : 38.0f;
    canvas.RoundRect(x - 1.0f, top - 1.0f, x + 29.0f, 131.0f, 14.0f, dark);
    canvas.RoundRect(x + 2.0f, top + 2.0f, x + 26.0f, 128.0f, 12.0f, steel);
    canvas.Line({x + 4.0f, top + 36.0f}, {x + 24.0f, top + 36.0f}, 3.0f, dark);
    canvas.Line({x + 4.0f, top + 66.0f}, {x + 24.0f, top + 66.0f}, 3.0f, dark);
    canvas.Line({x + 9.0f, top + 8.0f}, {x + 9.0f, top + 28.0f}, 4.0f, light);
  }
  canvas.Line({70.0f, 150.0f}, {30.0f, 105.0f}, 34.0f, dark);
  canvas.Line({70.0f, 150.0f}, {30.0f, 105.0f}, 27.0f, steel);
  canvas.RoundRect(60.0f, 112.0f, 204.0f, 200.0f, 26.0f, dark);
  canvas.RoundRect(64.0f, 116.0f, 200.0f, 196.0f, 23.0f, steel);
  canvas.Disc(132.0f, 156.0f, 20.0f, dark);
  canvas.Disc(132.0f, 156.0f, 13.0f, glow);
  canvas.RoundRect(92.0f, 196.0f, 172.0f, 248.0f, 8.0f, dark);
  canvas.RoundRect(96.0f, 200.0f, 168.0f, 244.0f, 6.0f, light);
  // The two rivets lie 22 to either side of x = 132, the middle line of palm and wrist.
  for (float x : {110.0f, 154.0f}) canvas.Disc(x, 222.0f, 6.0f, dark);
  return std::move(canvas).Take();
}

render::Picture PaintCash(Lettering& lettering) {
  Canvas canvas = Blank();
  const Color edge{0.07f, 0.33f, 0.14f, 1.0f};
  const Color paper{0.45f, 0.78f, 0.42f, 1.0f};
  // A fanned stack: three notes, the top one with its sign.
  for (int i = 0; i < 3; ++i) {
    // The notes are painted back to front with shifts of 36, 18 and 0, each shift going right and
    // up. The rearmost therefore spans x 50 to 250 and y 24 to 134, which still fits the canvas.
    // The last note is unshifted, and its centre (114, 115) is where the sign goes, so moving the
    // stack means moving the sign too.
    const float shift = 18.0f * static_cast<float>(2 - i);
    canvas.RoundRect(14.0f + shift, 60.0f - shift, 214.0f + shift, 170.0f - shift, 12.0f, edge);
    canvas.RoundRect(20.0f + shift, 66.0f - shift, 208.0f + shift, 164.0f - shift, 9.0f,
                     Mix(paper, Color::White(), 0.1f * static_cast<float>(i)));
  }
  canvas.Disc(114.0f, 115.0f, 38.0f, edge);
  lettering.Write(canvas, "$", {114.0f, 115.0f}, {48.0f, 56.0f}, paper);
  // A band of coins under the notes.
  for (int i = 0; i < 3; ++i) {
    // Coin centres are 58 apart while the coins are 60 wide, so each coin laps 2 pixels over the
    // one before it.
    const float x = 70.0f + 58.0f * static_cast<float>(i);
    canvas.Disc(x, 206.0f, 30.0f, Color{0.7f, 0.48f, 0.05f, 1.0f});
    canvas.Disc(x, 206.0f, 24.0f, Color{1.0f, 0.8f, 0.2f, 1.0f});
    canvas.Ring(x, 206.0f, 17.0f, 3.0f, Color{0.85f, 0.6f, 0.1f, 1.0f});
  }
  return std::move(canvas).Take();
}

render::Picture PaintRuby() {
  Canvas canvas = Blank();
  const Vec2 l{14.0f, 110.0f}, r{242.0f, 110.0f}, bottom{128.0f, 240.0f}, crownL{86.0f, 30.0f},
      crownR{170.0f, 30.0f};
  // The dark outline goes first, and the smaller red body over it leaves the rim. Vertices run in
  // order around the stone; swapping two of them would make the outline cross itself.
  canvas.Polygon({crownL, crownR, r, bottom, l}, Color{0.45f, 0.02f, 0.1f, 1.0f});
  canvas.Polygon(
      {{90.0f, 38.0f}, {166.0f, 38.0f}, {230.0f, 110.0f}, {128.0f, 226.0f}, {26.0f, 110.0f}},
      Color{0.86f, 0.1f, 0.22f, 1.0f});
  // Facets: the table on top and the lit left side.
  canvas.Polygon({{96.0f, 44.0f}, {160.0f, 44.0f}, {186.0f, 100.0f}, {70.0f, 100.0f}},
                 Color{1.0f, 0.4f, 0.5f, 1.0f});
  // The side facets have an alpha of 0.6, so they lighten or darken the red beneath instead of
  // replacing it, and have to be painted after the body.
  canvas.Polygon({{30.0f, 110.0f}, {70.0f, 108.0f}, {128.0f, 222.0f}},
                 Color{1.0f, 0.55f, 0.6f, 0.6f});
  canvas.Polygon({{186.0f, 108.0f}, {226.0f, 110.0f}, {128.0f, 222.0f}},
                 Color{0.55f, 0.02f, 0.12f, 0.6f});
  canvas.Polygon({{104.0f, 52.0f}, {124.0f, 52.0f}, {108.0f, 80.0f}},
                 Color{1.0f, 1.0f, 1.0f, 0.8f});
  return std::move(canvas).Take();
}

// Uses the same colours and box, lid and bow coordinates as the gift box dialog's separate parts,
// so a change to the look here has to be repeated there to keep the icon and the dialog alike.
// Here the ribbon is one strip from y = 86 to 244 across both lid and box.
render::Picture PaintGift() {
  Canvas canvas = Blank();
  const Color box{0.85f, 0.16f, 0.2f, 1.0f};
  const Color shade{0.55f, 0.06f, 0.1f, 1.0f};
  const Color ribbon{1.0f, 0.82f, 0.2f, 1.0f};
  const Color ribbonEdge{0.75f, 0.5f, 0.05f, 1.0f};
  // The bow: two loops and a knot over the lid.
  canvas.Disc(92.0f, 62.0f, 38.0f, ribbonEdge);
  canvas.Disc(164.0f, 62.0f, 38.0f, ribbonEdge);
  canvas.Disc(92.0f, 62.0f, 30.0f, ribbon);
  canvas.Disc(164.0f, 62.0f, 30.0f, ribbon);
  canvas.Disc(92.0f, 62.0f, 13.0f, ribbonEdge);
  canvas.Disc(164.0f, 62.0f, 13.0f, ribbonEdge);
  canvas.RoundRect(36.0f, 122.0f, 220.0f, 244.0f, 10.0f, shade);
  canvas.RoundRect(42.0f, 126.0f, 214.0f, 238.0f, 8.0f, box);
  // The lid comes after the bow's loops and the box: it hides the loops below y = 86 and the top
  // edge of the box, which starts at y = 122.
  canvas.RoundRect(22.0f, 86.0f, 234.0f, 132.0f, 10.0f, shade);
  canvas.RoundRect(26.0f, 90.0f, 230.0f, 128.0f, 8.0f, Mix(box, Color::White(), 0.12f));
  canvas.RoundRect(110.0f, 86.0f, 146.0f, 244.0f, 4.0f, ribbonEdge);
  canvas.RoundRect(114.0f, 86.0f, 142.0f, 244.0f, 3.0f, ribbon);
  canvas.Disc(128.0f, 80.0f, 18.0f, ribbonEdge);
  canvas.Disc(128.0f, 80.0f, 13.0f, ribbon);
  return std::move(canvas).Take();
}

render::Picture PaintLock() {
  // Light greys: the lock's material tints it.
  Canvas canvas = Blank();
  const Color edge{0.35f, 0.35f, 0.38f, 1.0f};
  // The shackle is a full ring centred on y = 104, exactly where the body begins, so the body
  // painted next hides its lower half.
  canvas.Ring(128.0f, 104.0f, 64.0f, 26.0f, edge);
  canvas.Ring(128.0f, 104.0f, 58.0f, 14.0f, Color{0.92f, 0.92f, 0.95f, 1.0f});
  canvas.RoundRect(40.0f, 104.0f, 216.0f, 240.0f, 22.0f, edge);
  canvas.RoundRect(46.0f, 110.0f, 210.0f, 234.0f, 18.0f, Color::White());
  canvas.Line({58.0f, 126.0f}, {58.0f, 218.0f}, 6.0f, Color{0.85f, 0.85f, 0.88f, 1.0f});
  canvas.Disc(128.0f, 158.0f, 18.0f, Color{0.15f, 0.15f, 0.18f, 1.0f});
  canvas.Polygon({{120.0f, 162.0f}, {136.0f, 162.0f}, {142.0f, 206.0f}, {114.0f, 206.0f}},
                 Color{0.15f, 0.15f, 0.18f, 1.0f});
  return std::move(canvas).Take();
}

}  // namespace kx::scene::art
