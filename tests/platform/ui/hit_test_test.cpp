// Hit testing: which widget a tap lands on, in draw order, and what blocks or lets it through.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kx::ui {
namespace {

using engine::GameObject;
using testing::UiScene;

constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kBig{400, 400};

class HitTesting : public ::testing::Test {
 protected:
  // Two overlapping buttons: `below` first, `above` later (drawn over it).
  void SetUp() override {
    below = &scene.Button("below", kCentre, kBig);
    above = &scene.Button("above", kCentre + Vec2(100, 0), kBig);
  }
  UISelectable* SelectableAt(Vec2 p) { return scene.HitAt(p).selectable; }

  UiScene scene;
  UIButton* below = nullptr;
  UIButton* above = nullptr;
};

TEST_F(HitTesting, LaterSiblingsAndChildrenLieOnTop) {
  EXPECT_EQ(SelectableAt(kCentre), above);
  EXPECT_EQ(SelectableAt(kCentre - Vec2(180, 0)), below);  // only `below` reaches there
  UIButton& child = scene.Button("child", {50, 50}, {40, 40}, &below->gameObject());
  // The child sits in `below`'s bottom-left corner, which `above` does not cover.
  EXPECT_EQ(SelectableAt({340 + 50, 760 + 50}), &child);
  EXPECT_FALSE(scene.HitAt({40, 40}).taken());  // nothing there
}

TEST_F(HitTesting, WhatDoesNotTakeTapsLetsThemThrough) {
  struct Case {
    const char* name;
    void (*hide)(UIButton& above);
  };
  const Case cases[] = {
      {"inactive object", [](UIButton& b) { b.gameObject().SetActive(false); }},
      {"disabled button without image",
       [](UIButton& b) {
         b.SetEnabled(false);
         b.gameObject().GetComponent<UIImage>()->raycastTarget = false;
       }},
      {"group not blocking raycasts",
       [](UIButton& b) { b.gameObject().AddComponent<UIGroup>().blocksRaycasts = false; }},
      {"group faded out and not interactable",
       [](UIButton& b) {
         auto& g = b.gameObject().AddComponent<UIGroup>();
         g.alpha = 0.0f;
         g.interactable = false;
       }},
      {"parent group not blocking raycasts",
       [](UIButton& b) {
         GameObject& holder = b.engine().CreateObject("holder", b.gameObject().parent());
         holder.AddComponent<UIGroup>().blocksRaycasts = false;
         b.gameObject().SetParent(&holder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    UIButton& lower = scene.Button("below", kCentre, kBig);
    UIButton& upper = scene.Button("above", kCentre, kBig);
    c.hide(upper);
    EXPECT_EQ(scene.HitAt(kCentre).selectable, &lower);
  }
}

TEST_F(HitTesting, VisibleBlockersSwallowTapsWithoutClicking) {
  struct Case {
    const char* name;
    void (*block)(UIButton& above);
  };
  const Case cases[] = {
      {"button not interactable", [](UIButton& b) { b.interactable = false; }},
      {"group visible but not interactable",
       [](UIButton& b) { b.gameObject().AddComponent<UIGroup>().interactable = false; }},
      {"disabled button keeps its image", [](UIButton& b) { b.SetEnabled(false); }},
      {"faded group still interactable",
       [](UIButton& b) { b.gameObject().AddComponent<UIGroup>().alpha = 0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiScene scene;
    int belowClicks = 0;
    int aboveClicks = 0;
    UIButton& lower = scene.Button("below", kCentre, kBig);
    lower.onClick.AddListener([&] { ++belowClicks; });
    UIButton& upper = scene.Button("above", kCentre, kBig);
    upper.onClick.AddListener([&] { ++aboveClicks; });
    c.block(upper);
    const UIHit hit = scene.HitAt(kCentre);
    EXPECT_TRUE(hit.taken());
    EXPECT_TRUE(Deliver(hit));
    EXPECT_EQ(belowClicks, 0);
    // A faded but interactable group is an invisible button: it still clicks.
    EXPECT_EQ(aboveClicks, std::string(c.name) == "faded group still interactable" ? 1 : 0);
  }
}

TEST_F(HitTesting, ImagesBlockAndCaptionsHandTapsToTheirButton) {
  // A bare backdrop image over the buttons eats the tap.
  GameObject& backdrop = scene.Box("backdrop", kCentre, {1080, 1920});
  backdrop.AddComponent<UIImage>();
  UIHit hit = scene.HitAt(kCentre);
  EXPECT_EQ(hit.receiver, backdrop.GetComponent<UIImage>());
  EXPECT_EQ(hit.selectable, nullptr);

  // One that is not a raycast target is only decoration.
  backdrop.GetComponent<UIImage>()->raycastTarget = false;
  EXPECT_EQ(SelectableAt(kCentre), above);

  // An icon on the button hands the tap to the button; a label does not get in the way.
  GameObject& icon = scene.Box("icon", {200, 200}, {50, 50}, &above->gameObject());
  icon.AddComponent<UIImage>();
  GameObject& label = scene.Box("label", {200, 200}, {400, 400}, &above->gameObject());
  label.AddComponent<UIText>().text = "Claim";
  hit = scene.HitAt(kCentre + Vec2(100, 0));
  EXPECT_EQ(hit.receiver, icon.GetComponent<UIImage>());
  EXPECT_EQ(hit.selectable, above);
}

TEST_F(HitTesting, ScaledButtonsAreHitAsDrawn) {
  GameObject& small = scene.Box("small", {100, 100}, {50, 50});
  UIButton& button = small.AddComponent<UIButton>();  // no image: its rectangle is its area
  EXPECT_FALSE(scene.HitAt({140, 100}).taken());
  small.transform.localScale = {2, 2, 1};
  EXPECT_EQ(SelectableAt({140, 100}), &button);
}

TEST_F(HitTesting, CanvasesStackBySortOrderThenSceneOrder) {
  GameObject& popupObject = scene.engine.CreateObject("popup canvas");
  Canvas& popup = popupObject.AddComponent<Canvas>();
  GameObject& cover = scene.engine.CreateObject("cover", &popupObject);
  cover.AddComponent<UIRect>().Stretch();
  UIButton& coverButton = cover.AddComponent<UIButton>();

  // Same order: the later canvas lies on top.
  EXPECT_EQ(SelectableAt(kCentre), &coverButton);
  // A lower order puts it under the first canvas.
  popup.sortOrder = -1;
  EXPECT_EQ(SelectableAt(kCentre), above);
  EXPECT_EQ(SelectableAt({40, 40}), &coverButton);  // where the first canvas has nothing
  // A disabled canvas takes nothing.
  popup.SetEnabled(false);
  EXPECT_FALSE(scene.HitAt({40, 40}).taken());
}

TEST_F(HitTesting, NestedCanvasIsItsOwnLayer) {
  // A nested canvas is searched on its own turn, by its order, not as a child.
  GameObject& nestedObject = scene.engine.CreateObject("nested", scene.canvasObject);
  Canvas& nested = nestedObject.AddComponent<Canvas>();
  nested.sortOrder = -5;
  GameObject& cover = scene.engine.CreateObject("cover", &nestedObject);
  cover.AddComponent<UIRect>().Stretch();
  UIButton& coverButton = cover.AddComponent<UIButton>();
  EXPECT_EQ(SelectableAt(kCentre), above);
  EXPECT_EQ(SelectableAt({40, 40}), &coverButton);
  // Groups above it still act on it.
  scene.canvasObject->AddComponent<UIGroup>().blocksRaycasts = false;
  EXPECT_FALSE(scene.HitAt({40, 40}).taken());
}

TEST_F(HitTesting, LetterboxBarsBelongToTheScene) {
  scene.engine.input().SetScreenSize({1080, 1080});  // side bars of 236.25 px
  GameObject& full = scene.Box("full", kCentre, {1080, 1920});
  full.AddComponent<UIImage>();
  const Vec2 size = scene.engine.input().ScreenSize();
  EXPECT_FALSE(scene.tester.Test(scene.engine, {100, 540}, size).taken());
  EXPECT_TRUE(scene.tester.Test(scene.engine, {540, 540}, size).taken());
}

TEST(GroupStates, NestedGroupsMultiplyAlphaAndAndTheirSwitches) {
  UiScene scene;
  GameObject& dialog = scene.Box("dialog", kCentre, kBig);
  UIGroup& outer = dialog.AddComponent<UIGroup>();
  outer.alpha = 0.5f;
  GameObject& row = scene.Box("row", {200, 200}, {100, 100}, &dialog);
  UIGroup& inner = row.AddComponent<UIGroup>();
  inner.alpha = 0.5f;
  UIButton& button = row.AddComponent<UIButton>();

  GroupState state = GroupStateOf(row);
  EXPECT_FLOAT_EQ(state.alpha, 0.25f);
  EXPECT_TRUE(state.interactable);
  EXPECT_TRUE(button.IsInteractable());

  outer.interactable = false;
  EXPECT_FALSE(GroupStateOf(row).interactable);
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_FALSE(button.Click());

  // A disabled group has no say.
  outer.SetEnabled(false);
  EXPECT_FLOAT_EQ(GroupStateOf(row).alpha, 0.5f);
  EXPECT_TRUE(button.Click());
}

}  // namespace
}  // namespace kx::ui
