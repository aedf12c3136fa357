// The UI as the frame draws it: sliced and radial images, masks' clips, pressed buttons'
// tint and scale, texts' effects and best fit, in drawable pixels.
#include <gtest/gtest.h>

#include "platform/gl/draw_list.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;

// A canvas drawn into 540 × 960 pixels: half the reference size, no bars.
class DrawListUi : public ::testing::Test {
 protected:
  // Gives the input the same 540 × 960 that Gather passes to GatherScene, so both work from one
  // screen size. The scale is 540 / 1080 = 0.5, which is why the expected pixel sizes below are
  // half the reference ones.
  DrawListUi() {
    engine.input().SetScreenSize({540, 960});
    canvas = &engine.CreateObject("canvas");
    canvas->AddComponent<ui::Canvas>();
  }
  // A box with its bottom-left corner at `corner` (reference units) of its parent.
  GameObject& Box(const char* name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    // A null parent stands for the canvas, so boxes are top-level widgets unless a test nests
    // them.
    GameObject& o = engine.CreateObject(name, parent ? parent : canvas);
    o.AddComponent<ui::UIRect>().Place({0, 0}, corner, size, {0, 0});
    return o;
  }
  ui::UIImage& Image(const char* name, Vec2 corner, Vec2 size, GameObject* parent = nullptr) {
    auto& image = Box(name, corner, size, parent).AddComponent<ui::UIImage>();
    image.sprite = "panel";
    return image;
  }
  // Returns a reference into the caller's list. When the list is a temporary, as in
  // `Only(Gather())`, the result must be copied or read within the same expression, since the list
  // is gone after it.
  const UIDraw& Only(const DrawList& list) {
    EXPECT_EQ(list.ui.size(), 1u);
    return list.ui.front();
  }
  DrawList Gather() {
    DrawList list;
    GatherScene(engine, {540, 960}, list);
    return list;
  }

  engine::Engine engine;
  GameObject* canvas = nullptr;
};

TEST_F(DrawListUi, AFilledSlicedBarIsLaidOutOverItsFilledPartWithTheWholePicture) {
  // Reference (100, 200) 600 × 80: pixels x 50, y 960 − 140 = 820, 300 × 40.
  ui::UIImage& bar = Image("bar", {100, 200}, {600, 80});
  bar.fillMethod = ui::FillMethod::Horizontal;
  // Four tenths of the 300 pixel bar is 120, the width expected both sliced and simple.
  bar.SetFillAmount(0.4f);
  bar.imageType = ui::ImageType::Sliced;
  bar.border = ui::SliceBorder::All(20);
  bar.borderScale = 1.5f;
  UIDraw sliced = Only(Gather());
  EXPECT_TRUE(sliced.sliced);
  EXPECT_FLOAT_EQ(sliced.rect.x, 50);
  EXPECT_FLOAT_EQ(sliced.rect.y, 820);
  EXPECT_FLOAT_EQ(sliced.rect.width, 120);
  EXPECT_FLOAT_EQ(sliced.rect.height, 40);
  EXPECT_EQ(sliced.u1, 1.0f) << "the picture is not cropped: its round end stays";
  EXPECT_EQ(sliced.border, ui::SliceBorder::All(20));
  EXPECT_FLOAT_EQ(sliced.borderPixels, 0.75f) << "1.5 reference units a picture pixel, at 0.5";

  // The empty part, 300 - 120 = 180 pixels, now lies on the left and pushes the filled part to the
  // right by that much.
  bar.fillReversed = true;
  sliced = Only(Gather());
  EXPECT_FLOAT_EQ(sliced.rect.x, 50 + 180) << "filled from the right: its right part";
  EXPECT_EQ(sliced.u0, 0.0f);

  // The same bar and the same 120 pixels, but a simple image shows only the matching part of its
  // picture. The fill is turned back to run from the left, so the part kept ends at u 0.4.
  bar.imageType = ui::ImageType::Simple;
  bar.fillReversed = false;
  const UIDraw simple = Only(Gather());
  EXPECT_FALSE(simple.sliced);
  EXPECT_FLOAT_EQ(simple.rect.width, 120);
  EXPECT_FLOAT_EQ(simple.u1, 0.4f) << "a simple image is cropped";
}

TEST_F(DrawListUi, ARadialFillIsAPieOverTheWholeRectangle) {
  ui::UIImage& timer = Image("timer", {0, 0}, {200, 200});
  timer.fillMethod = ui::FillMethod::Radial360;
  // A radial fill leaves the rectangle and the picture coordinates whole, here 200 × 0.5 = 100
  // pixels each way. The fraction travels separately in radialFill.
  timer.SetFillAmount(0.3f);
  // For a radial fill, reversing changes the direction of the sweep and is reported as
  // anticlockwise.
  timer.fillReversed = true;
  const UIDraw pie = Only(Gather());
  EXPECT_TRUE(pie.radial);
  EXPECT_FLOAT_EQ(pie.radialFill, 0.3f);
  EXPECT_TRUE(pie.anticlockwise);
  EXPECT_FLOAT_EQ(pie.rect.width, 100);
  EXPECT_FLOAT_EQ(pie.rect.height, 100);
  EXPECT_EQ(pie.u1, 1.0f);
  timer.SetFillAmount(0.0f);
  EXPECT_TRUE(Gather().ui.empty()) << "an empty pie is not drawn";
}

TEST_F(DrawListUi, MasksClipTheirSubtreeToTheOverlapOfTheirRectangles) {
  GameObject& strip = Box("strip", {0, 0}, {1080, 100});
  strip.AddComponent<ui::UIRectMask>();
  GameObject& inner = Box("inner", {500, 0}, {1000, 100}, &strip);  // runs past the strip
  inner.AddComponent<ui::UIRectMask>();
  // Wider than both masks, so the clip expected below has to come from the masks and not from the
  // text's own box.
  ui::UIText& text = Box("text", {0, 0}, {2000, 100}, &inner).AddComponent<ui::UIText>();
  text.text = "Tap a note to send it to its slot.";
  Image("beside", {0, 500}, {100, 100});
  // Reference x 2000 is pixel 1000, far past the strip's right edge at 540. The overlap is empty,
  // and the image is dropped instead of being listed with an empty clip.
  Image("gone", {2000, 0}, {100, 100}, &strip)
      .gameObject()
      .AddComponent<ui::UIRectMask>();  // masked off entirely by the strip: not drawn

  const DrawList list = Gather();
  ASSERT_EQ(list.ui.size(), 2u);
  const UIDraw& drawnText = list.ui[0];
  ASSERT_EQ(drawnText.kind, UIDraw::Kind::Text);
  ASSERT_TRUE(drawnText.clipped);
  // Strip pixels (0, 910)-(540, 960); inner from x 250 to 750: the overlap is x 250-540.
  EXPECT_FLOAT_EQ(drawnText.clip.x, 250);
  EXPECT_FLOAT_EQ(drawnText.clip.y, 910);
  EXPECT_FLOAT_EQ(drawnText.clip.width, 290);
  EXPECT_FLOAT_EQ(drawnText.clip.height, 50);
  EXPECT_FALSE(list.ui[1].clipped) << "outside the masks' subtrees nothing is cut";
  // The inner mask is then alone and keeps its full 1000 × 0.5 = 500 pixels, from x 250 to 750.
  // The clip is not cut to the 540 pixel wide drawable.
  strip.GetComponent<ui::UIRectMask>()->SetEnabled(false);
  EXPECT_FLOAT_EQ(Gather().ui[0].clip.width, 500) << "a disabled mask cuts nothing";
}

TEST_F(DrawListUi, APressedButtonIsTintedAndDrawnScaledAboutItsCentreWithItsCaption) {
  // Reference (400, 800) 200 × 100: pixels (200, 510) 100 × 50, centre (250, 535).
  ui::UIImage& face = Image("claim", {400, 800}, {200, 100});
  face.color = {1, 0.5f, 1, 1};
  auto& button = face.gameObject().AddComponent<ui::UIButton>();
  // Names the graphic that takes the tint. The pressed scale reaches further, to the button's
  // children as well.
  button.targetGraphic = &face;
  button.pressedScale = 0.9f;
  ui::UIText& caption =
      Box("caption", {0, 0}, {200, 100}, &face.gameObject()).AddComponent<ui::UIText>();
  caption.text = "Claim";
  caption.fontSize = 40;
  engine.Step(0.016f);

  struct Case {
    const char* what;
    bool held;
    bool interactable;
    float scale;
    Color tint;
  };
  // Held down, the face measures 90 × 45 pixels around an unmoved centre, so its left edge goes
  // from 200 to 205. The last case is held as well, but not being interactable wins: full size and
  // the disabled tint.
  const Case cases[] = {
      {"at rest", false, true, 1.0f, button.normalTint},
      {"held down", true, true, 0.9f, button.pressedTint},
      {"held but greyed out: no press look", true, false, 1.0f, button.disabledTint},
  };
  for (const Case& c : cases) {
    // The same button serves every case, so both flags are set on each pass and nothing carries
    // over from the one before.
    button.SetHeld(c.held);
    button.interactable = c.interactable;
    const DrawList list = Gather();
    ASSERT_EQ(list.ui.size(), 2u) << c.what;
    const UIDraw& image = list.ui[0];
    EXPECT_FLOAT_EQ(image.rect.width, 100 * c.scale) << c.what;
    EXPECT_FLOAT_EQ(image.rect.x + image.rect.width / 2, 250) << c.what;
    EXPECT_FLOAT_EQ(image.rect.y + image.rect.height / 2, 535) << c.what;
    // The tint multiplies the image's own colour instead of replacing it, hence the factor 0.5
    // from the face's green.
    EXPECT_FLOAT_EQ(image.color.g, 0.5f * c.tint.g) << c.what;
    EXPECT_FLOAT_EQ(image.color.a, c.tint.a) << c.what;
    const UIDraw& text = list.ui[1];
    // Font size 40 is 20 pixels at rest and 18 while pressed, so the glyphs shrink together with
    // the box.
    EXPECT_FLOAT_EQ(text.pixelSize, 20 * c.scale) << c.what;
    // The caption's box covers the whole face, so their left edges coincide at either scale only
    // if both are scaled about the button's centre and not each about its own corner.
    EXPECT_FLOAT_EQ(text.rect.x, image.rect.x) << c.what;
    EXPECT_FLOAT_EQ(text.color.g, 0.0f) << c.what << ": only the target graphic is tinted";
  }
}

TEST_F(DrawListUi, TextEffectsAndBestFitComeInDrawablePixels) {
  GameObject& group = Box("fading", {0, 0}, {1080, 1920});
  group.AddComponent<ui::UIGroup>().alpha = 0.5f;
  ui::UIText& text = Box("cash", {0, 0}, {400, 100}, &group).AddComponent<ui::UIText>();
  text.text = "$1.23K";
  text.fontSize = 60;
  text.effect = ui::TextEffect::Shadow;
  text.effectColor = {0, 0, 0, 0.8f};
  // Halved and with y turned over, this becomes (2, 3) in pixels.
  text.effectDistance = {4, -6};  // right and down
  text.bestFit = true;
  // Scaled like the font size itself: 20 × 0.5 = 10 pixels.
  text.minFontSize = 20;
  const UIDraw draw = Only(Gather());
  EXPECT_FLOAT_EQ(draw.pixelSize, 30);
  EXPECT_FLOAT_EQ(draw.minPixelSize, 10);
  EXPECT_FLOAT_EQ(draw.effectX, 2);
  EXPECT_FLOAT_EQ(draw.effectY, 3) << "reference y runs up, pixels down";
  // The shadow's own alpha and the group's multiply: 0.8 × 0.5 = 0.4.
  EXPECT_FLOAT_EQ(draw.effectColor.a, 0.4f) << "the group's fade reaches the shadow";
  text.bestFit = false;
  // minFontSize is still 20 here. A minimum of zero in the entry is how the list says that the
  // text is not to be fitted.
  EXPECT_EQ(Only(Gather()).minPixelSize, 0.0f);
}

TEST_F(DrawListUi, AUiEffectComesRightAfterItsOwnCanvasAndUnderTheCanvasesAbove) {
  Image("panel", {0, 0}, {1080, 1920});
  // Reference (490, 860) 100 × 200 on a half-size drawable: the middle is pixel (270, 480).
  GameObject& dialog = Box("dialog", {490, 860}, {100, 200});
  dialog.AddComponent<ui::UIGroup>().alpha = 0.5f;
  GameObject& confettiObject = engine.CreateObject("confetti", &dialog);
  // Stretched over the dialog, so the emitter sits at the dialog's middle: x (490 + 50) × 0.5 =
  // 270, and y 960 - (860 + 100) × 0.5 = 480.
  confettiObject.AddComponent<ui::UIRect>().Stretch();
  auto& confetti = confettiObject.AddComponent<ParticleSystem>();
  confetti.Play();
  // Never played, so it adds no entry. The four expected are the sparkle, the panel, the confetti
  // and the card.
  Box("stopped", {0, 0}, {10, 10}).AddComponent<ParticleSystem>();

  GameObject& above = engine.CreateObject("above");
  above.AddComponent<ui::Canvas>().sortOrder = 10;
  Image("card", {0, 0}, {1080, 1920}, &above).sprite = "card";
  // Made last but sorted first: its effect comes before everything of the other canvases.
  GameObject& below = engine.CreateObject("below");
  below.AddComponent<ui::Canvas>().sortOrder = -5;
  Box("sparkle", {0, 0}, {10, 10}, &below).AddComponent<ParticleSystem>().Play();

  const DrawList list = Gather();
  ASSERT_EQ(list.ui.size(), 4u);
  EXPECT_EQ(list.ui[0].kind, UIDraw::Kind::Particles);
  // The system was not kept in a variable, so it is recognised by the name of its object.
  EXPECT_EQ(list.ui[0].particles->gameObject().name(), "sparkle");
  EXPECT_EQ(list.ui[1].kind, UIDraw::Kind::Image);
  const UIDraw& effect = list.ui[2];
  ASSERT_EQ(effect.kind, UIDraw::Kind::Particles);
  EXPECT_EQ(effect.particles, &confetti);
  EXPECT_FLOAT_EQ(effect.emitter.x, 270);
  EXPECT_FLOAT_EQ(effect.emitter.y, 480);
  // Particles are measured in world units, so their scale is the reference units in one world unit
  // times the canvas's 0.5.
  EXPECT_FLOAT_EQ(effect.pixelsPerUnit, kReferenceUnitsPerWorldUnit * 0.5f);
  EXPECT_FLOAT_EQ(effect.color.a, 0.5f) << "the dialog's fade reaches its confetti";
  EXPECT_EQ(list.ui[3].kind, UIDraw::Kind::Image) << "the higher canvas covers the confetti";
  // Tells the card from the panel, which is an image of the same size on the lower canvas.
  EXPECT_EQ(*list.ui[3].sprite, "card");
}

}  // namespace
}  // namespace kx::render::gl
