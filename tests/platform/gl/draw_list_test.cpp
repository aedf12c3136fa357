// What a frame shows: the drawn meshes and the UI in drawing order, laid out in pixels.
#include <gtest/gtest.h>

#include "platform/gl/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Each test builds a small scene in the fixture's engine, has GatherScene turn it into a DrawList,
// and checks the entries and their order. Nothing here steps the engine, so the list has to follow
// from the scene's state at the moment of the call. Positions are given in reference units with y
// running up, while the list holds pixels with y running down from the top.
class DrawListTest : public ::testing::Test {
 protected:
  MeshRenderer& Mesh(const char* name, Vec3 position, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(name, parent);
    o.transform.localPosition = position;
    return o.AddComponent<MeshRenderer>();
  }
  ui::Canvas& MakeCanvas(const char* name, int sortOrder = 0, GameObject* parent = nullptr) {
    auto& canvas = engine.CreateObject(name, parent).AddComponent<ui::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
  }
  // A box of `size` reference units with its bottom-left corner at `corner` on its parent.
  ui::UIImage& Image(GameObject& parent, const char* name, Vec2 corner, Vec2 size,
                     Color color = Color::White()) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.AddComponent<ui::UIRect>().Place({0, 0}, corner, size, {0, 0});
    auto& image = o.AddComponent<ui::UIImage>();
    image.color = color;
    return image;
  }
  // The default size equals the reference screen, so one reference unit is one pixel and a test
  // can compare its own numbers directly. Other sizes bring in scaling and bars.
  DrawList Gather(Vec2 pixels = {1080, 1920}) {
    DrawList list;
    GatherScene(engine, pixels, list);
    return list;
  }

  // The member shares its name with the namespace. Writing `engine::Engine` inside a test still
  // works, because a name before `::` is looked up among namespaces and types, not variables.
  engine::Engine engine;
};

TEST_F(DrawListTest, OnlyDrawnMeshesAreListedWithTheirWorldMatrixAndMaterialColour) {
  MeshRenderer& shown = Mesh("shown", {1, 2, 3});
  shown.SetSharedMaterial(MakeMaterial("red", {}, {1, 0, 0, 1}));
  shown.mesh = MeshKind::Cylinder;
  Mesh("hidden", {0, 0, 0}).visible = false;
  Mesh("disabled", {0, 0, 0}).SetEnabled(false);
  Mesh("inactive", {0, 0, 0}).gameObject().SetActive(false);
  GameObject& parent = engine.CreateObject("parent");
  parent.transform.localPosition = {10, 0, 0};
  Mesh("child", {1, 0, 0}, &parent);  // no material: white

  const DrawList list = Gather();
  // Five meshes were made, and the hidden, disabled and inactive ones each drop out for a
  // different reason. The count is asserted because the lines below index the list.
  ASSERT_EQ(list.meshes.size(), 2u);
  EXPECT_EQ(list.meshes[0].mesh, MeshKind::Cylinder);
  EXPECT_EQ(list.meshes[0].color, Color(1, 0, 0, 1));
  // The matrix is indexed by column, and the column at index 3 carries the translation.
  EXPECT_EQ(Vec3(list.meshes[0].model[3]), Vec3(1, 2, 3));
  EXPECT_EQ(list.meshes[1].material, nullptr);
  EXPECT_EQ(list.meshes[1].color, Color::White());
  // Parent and child offsets add up: 10 + 1 = 11 on x.
  EXPECT_EQ(Vec3(list.meshes[1].model[3]), Vec3(11, 0, 0));
}

TEST_F(DrawListTest, UIRectanglesAreInPixelsFromTheTopLeftOfTheLetterboxedCanvas) {
  ui::Canvas& canvas = MakeCanvas("canvas");
  // The height sets the scale, 960 / 1920 = 0.5, which makes the canvas 540 pixels wide and this
  // box 54 by 96.
  Image(canvas.gameObject(), "corner", {0, 0}, {108, 192});
  // A window twice as wide as the canvas's shape: bars left and right, scale 0.5.
  const DrawList list = Gather({1080, 960});
  ASSERT_EQ(list.ui.size(), 1u);
  const PixelRect& r = list.ui[0].rect;
  EXPECT_FLOAT_EQ(r.x, 270.0f);          // the left bar is (1080 - 540) / 2
  EXPECT_FLOAT_EQ(r.y, 960.0f - 96.0f);  // the bottom of the canvas is the window's bottom
  EXPECT_FLOAT_EQ(r.width, 54.0f);
  EXPECT_FLOAT_EQ(r.height, 96.0f);
}

TEST_F(DrawListTest, FillsShowTheirFractionFromTheChosenEdge) {
  struct Case {
    ui::FillMethod method;
    bool reversed;
    PixelRect expected;
  };
  // The whole box has its top at 1920 - 100 - 100 = 1720. A quarter of it is 100 wide or 25 high.
  // Filled from the right it starts at 100 + 300 = 400, and filled from the bottom it starts at
  // 1720 + 75 = 1795.
  const Case cases[] = {
      {ui::FillMethod::None, false, {100, 1720, 400, 100}},
      {ui::FillMethod::Horizontal, false, {100, 1720, 100, 100}},
      {ui::FillMethod::Horizontal, true, {400, 1720, 100, 100}},
      {ui::FillMethod::Vertical, false, {100, 1795, 400, 25}},  // from the bottom up
      {ui::FillMethod::Vertical, true, {100, 1720, 400, 25}},
  };
  for (const Case& c : cases) {
    // A new engine for each case keeps the bars of earlier cases out of the list, so one entry is
    // expected every time.
    engine::Engine fresh;
    ui::Canvas& canvas = fresh.CreateObject("canvas").AddComponent<ui::Canvas>();
    GameObject& o = fresh.CreateObject("bar", &canvas.gameObject());
    o.AddComponent<ui::UIRect>().Place({0, 0}, {100, 100}, {400, 100}, {0, 0});
    auto& image = o.AddComponent<ui::UIImage>();
    image.fillMethod = c.method;
    image.fillReversed = c.reversed;
    // Set in the None case too, where the fraction must have no effect and the full 400 by 100 box
    // is expected.
    image.SetFillAmount(0.25f);
    DrawList list;
    GatherScene(fresh, {1080, 1920}, list);
    ASSERT_EQ(list.ui.size(), 1u);
    const PixelRect& r = list.ui[0].rect;
    const auto why = ::testing::Message()
                     << "method " << static_cast<int>(c.method) << (c.reversed ? " reversed" : "");
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << why;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << why;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << why;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << why;
  }
}

TEST_F(DrawListTest, CanvasesDrawBySortOrderThenSceneOrderAndParentsBeforeChildren) {
  // Made before the other canvases but sorted above two of them, so creation order alone would
  // give the wrong answer.
  ui::Canvas& top = MakeCanvas("top", 5);
  ui::Canvas& first = MakeCanvas("first", 0);
  ui::Canvas& second = MakeCanvas("second", 0);
  ui::UIImage& panel = Image(first.gameObject(), "panel", {0, 0}, {500, 500});
  Image(panel.gameObject(), "button", {10, 10}, {50, 50});
  Image(second.gameObject(), "second image", {0, 0}, {20, 10});
  Image(top.gameObject(), "top image", {0, 0}, {30, 10});
  // A canvas nested in another is a layer of its own, drawn in its own turn.
  ui::Canvas& nested = MakeCanvas("nested", 9, &first.gameObject());
  // Its canvas has order 9 against 5 for the top one, so this image comes last and not straight
  // after the contents of the canvas it is nested in.
  Image(nested.gameObject(), "nested image", {0, 0}, {40, 10});

  const DrawList list = Gather();
  // Told apart by their widths.
  std::vector<float> widths;
  for (const UIDraw& d : list.ui) widths.push_back(d.rect.width);
  // The panel (500) and its button (50) come first, then the second canvas (20), the top one (30)
  // and the nested one (40).
  EXPECT_EQ(widths, (std::vector<float>{500, 50, 20, 30, 40}));
  ASSERT_EQ(list.ui.size(), 5u);
  EXPECT_FLOAT_EQ(list.ui[1].rect.x, 10.0f) << "the button follows its panel";
}

TEST_F(DrawListTest, GroupsFadeTheirSubtreeAndInvisibleOrDisabledWidgetsAreLeftOut) {
  ui::Canvas& canvas = MakeCanvas("canvas");
  GameObject& dialog = engine.CreateObject("dialog", &canvas.gameObject());
  dialog.AddComponent<ui::UIGroup>().alpha = 0.5f;
  GameObject& inner = engine.CreateObject("inner", &dialog);
  inner.AddComponent<ui::UIGroup>().alpha = 0.5f;
  // Both groups apply, one inside the other: 0.8 × 0.5 × 0.5 = 0.2.
  Image(inner, "faded", {0, 0}, {10, 10}, {1, 0, 0, 0.8f});
  Image(canvas.gameObject(), "clear", {0, 0}, {10, 10}, Color::Clear());
  Image(canvas.gameObject(), "off", {0, 0}, {10, 10}).SetEnabled(false);
  Image(canvas.gameObject(), "gone", {0, 0}, {10, 10}).gameObject().SetActive(false);
  // The image below keeps its opaque white colour, so it is the group's zero alpha alone that
  // removes it.
  GameObject& hidden = engine.CreateObject("hidden dialog", &canvas.gameObject());
  hidden.AddComponent<ui::UIGroup>().alpha = 0.0f;
  Image(hidden, "under a hidden group", {0, 0}, {10, 10});
  // Placed under the outer dialog and not the inner group, so it is faded once, to 0.5.
  auto& label = engine.CreateObject("label", &dialog).AddComponent<ui::UIText>();
  label.text = "$5";
  label.fontSize = 60.0f;
  // Its text is never set, and a label with nothing to write adds no entry.
  engine.CreateObject("empty label", &dialog).AddComponent<ui::UIText>();

  const DrawList list = Gather({540, 960});
  ASSERT_EQ(list.ui.size(), 2u);
  EXPECT_FLOAT_EQ(list.ui[0].color.a, 0.8f * 0.25f);
  EXPECT_EQ(list.ui[1].kind, UIDraw::Kind::Text);
  // The entry points at the component itself and not at a copy of it, so the scene has to outlive
  // the list.
  EXPECT_EQ(list.ui[1].text, &label);
  EXPECT_FLOAT_EQ(list.ui[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.ui[1].pixelSize, 30.0f) << "font size follows the canvas's scale";
}

}  // namespace
}  // namespace kx::render::gl
