// Pictures reaching the pixels: a textured quad in the 3D scene and a UI image sample their
// picture, tinted by their colour. Needs an X display (run under xvfb-run); skipped without.
#include <gtest/gtest.h>

#include "gl_window_test.h"

#include <cstdlib>

#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_texture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/window/window.h"

namespace kx::render::gl {
namespace {

struct Pixel {
  int r, g, b;
};

Pixel At(const FrameImage& frame, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
}

// Top half red, bottom half blue (`across`: left half red, right half blue instead).
Picture Halves(bool across) {
  Picture p;
  p.width = p.height = 16;
  p.rgba.resize(16 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool first = across ? x < 8 : y < 8;
      std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * 16 + x) * 4];
      px[0] = first ? 255 : 0;
      px[1] = 0;
      px[2] = first ? 0 : 255;
      px[3] = 255;
    }
  return p;
}

class GlTextureDisplay : public GlWindowTest {
 protected:
  static constexpr int kWidth = 270;  // a quarter of the reference canvas: scale 0.25
  static constexpr int kHeight = 480;
  GlTextureDisplay() : GlWindowTest(kWidth, kHeight) {}

  void SetUp() override {
    GlWindowTest::SetUp();
    if (!Ready()) return;
    auto& book = engine.CreateObject("pictures").AddComponent<PictureBook>();
    book.Add("halves", Halves(false));
    book.Add("sides", Halves(true));
  }
  FrameImage DrawFrame() {
    engine.Step(1.0f / 60.0f);
    FrameImage frame;
    EXPECT_TRUE(renderer->ReadFrame(frame));
    return frame;
  }
};

TEST_F(GlTextureDisplay, AQuadShowsItsMaterialsPicture) {
  engine::GameObject& cameraObject = engine.CreateObject("camera");
  cameraObject.SetTag(Camera::kMainCameraTag);
  cameraObject.transform.localPosition = {0, 0, -2};  // looking along +Z at the quad's face
  cameraObject.AddComponent<Camera>();
  auto& quad = engine.CreateObject("quad").AddComponent<MeshRenderer>();
  quad.mesh = MeshKind::Quad;
  quad.SetSharedMaterial(MakeMaterial("halves", Texture{"halves"}, Color::White()));

  const FrameImage frame = DrawFrame();
  ASSERT_EQ(frame.width, kWidth);
  const Pixel above = At(frame, kWidth / 2, kHeight / 2 - 30);
  const Pixel below = At(frame, kWidth / 2, kHeight / 2 + 30);
  EXPECT_GT(above.r, 100);
  EXPECT_LT(above.b, 20) << "the picture's top half is red";
  EXPECT_GT(below.b, 100);
  EXPECT_LT(below.r, 20) << "its bottom half is blue";
  const TextureInfo* info = renderer->textures().Find("halves");
  ASSERT_NE(info, nullptr) << "what was uploaded is recorded";
  EXPECT_EQ(info->width, 16);
  EXPECT_NE(info->backendId, 0u);
}

TEST_F(GlTextureDisplay, AMeshOfTheGamesShowsItsPictureByItsOwnCoordinates) {
  engine::GameObject& cameraObject = engine.CreateObject("camera");
  cameraObject.SetTag(Camera::kMainCameraTag);
  cameraObject.transform.localPosition = {0, 0, -2};
  cameraObject.AddComponent<Camera>();
  // The quad's square, but its picture turned a quarter: the picture's top along its left side.
  MeshData turned;
  turned.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  turned.normals.assign(4, {0, 0, -1});
  turned.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  turned.indices = {0, 1, 2, 0, 2, 3};
  turned.closed = false;
  auto& assets = engine.CreateObject("assets").AddComponent<RenderAssets>();
  auto& mesh = engine.CreateObject("turned").AddComponent<MeshRenderer>();
  mesh.mesh = MeshKind::Custom;
  mesh.customMesh = assets.meshes.Add("turned", turned);
  ASSERT_TRUE(mesh.customMesh.valid());
  mesh.SetSharedMaterial(MakeMaterial("halves", Texture{"halves"}, Color::White()));
  // One the library never gave: a box stands in, in its material's colour.
  engine::GameObject& lost = engine.CreateObject("lost");
  lost.transform.localPosition = {0, 0.8f, 0};
  lost.transform.localScale = engine::Vec3(0.3f);
  auto& lostMesh = lost.AddComponent<MeshRenderer>();
  lostMesh.mesh = MeshKind::Custom;
  lostMesh.customMesh = MeshId{7};
  lostMesh.SetSharedMaterial(MakeMaterial("green", Texture{}, Color{0, 1, 0, 1}));

  const FrameImage frame = DrawFrame();
  const Pixel left = At(frame, kWidth / 2 - 30, kHeight / 2);
  const Pixel right = At(frame, kWidth / 2 + 30, kHeight / 2);
  EXPECT_GT(left.r, 100);
  EXPECT_LT(left.b, 20) << "the picture's red top half on the left";
  EXPECT_GT(right.b, 100);
  EXPECT_LT(right.r, 20) << "its blue bottom half on the right";
  bool greenAbove = false;
  for (int y = 0; y < kHeight / 2 - 110 && !greenAbove; ++y) {
    const Pixel p = At(frame, kWidth / 2, y);
    greenAbove = p.g > 60 && p.r < 20 && p.b < 20;
  }
  EXPECT_TRUE(greenAbove) << "the stand-in box above the quad";
}

TEST_F(GlTextureDisplay, UIImagesSampleTheirPictureTintedAndCroppedByTheirFill) {
  auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
  auto image = [&](const char* picture, float referenceY) -> ui::UIImage& {
    engine::GameObject& o = engine.CreateObject(picture, &canvas.gameObject());
    // Reference (0, y)-(1080, y + 400): pixels 100 high, the whole width.
    o.AddComponent<ui::UIRect>().Place({0, 0}, {0, referenceY}, {1080, 400}, {0, 0});
    auto& img = o.AddComponent<ui::UIImage>();
    img.sprite = picture;
    return img;
  };
  // Pixel rows 380-480: the halves picture, tinted.
  image("halves", 0).color = {0.5f, 1, 1, 1};
  // Pixel rows 180-280: the left-red/right-blue picture filled to its left half only.
  ui::UIImage& bar = image("sides", 800);
  bar.fillMethod = ui::FillMethod::Horizontal;
  bar.SetFillAmount(0.5f);
  image("unknown", 1600).color = {0, 1, 0, 1};  // rows 0-80: no such picture, its colour alone

  const FrameImage frame = DrawFrame();
  const Pixel top = At(frame, 135, 400);
  const Pixel bottom = At(frame, 135, 460);
  EXPECT_NEAR(top.r, 128, 3);
  EXPECT_EQ(top.b, 0);
  EXPECT_EQ(bottom.r, 0);
  EXPECT_NEAR(bottom.b, 255, 3);
  // The filled half shows the picture's left part (red) stretched, none of its blue.
  for (int x : {10, 70, 125}) {
    const Pixel p = At(frame, x, 230);
    EXPECT_GT(p.r, 240) << x;
    EXPECT_LT(p.b, 15) << x;
  }
  const Pixel unfilled = At(frame, 200, 230);
  EXPECT_EQ(unfilled.r + unfilled.b, 0) << "the unfilled half stays clear";
  const Pixel plain = At(frame, 135, 40);
  EXPECT_EQ(plain.g, 255);
  EXPECT_EQ(plain.r + plain.b, 0);
}

// A book arriving whole (the painted pictures, half a second into a run) is uploaded a few
// pictures a frame: the rest show their colour a frame or two longer instead of the frame
// stalling on every upload at once.
TEST_F(GlTextureDisplay, NewPicturesAreUploadedAFewAFrameUntilAllShow) {
  auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
  auto& book = *engine.FindObjectOfType<PictureBook>(true);
  constexpr int kCount = GlTextureCache::kUploadsPerFrame + 2;
  Picture red;
  red.width = red.height = 2;
  red.rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  for (int i = 0; i < kCount; ++i) {
    const std::string name = "red_" + std::to_string(i);
    ASSERT_TRUE(book.Add(name, red));
    engine::GameObject& o = engine.CreateObject(name, &canvas.gameObject());
    // Side by side along the bottom: 1080 / kCount reference units each.
    const float width = 1080.0f / kCount;
    o.AddComponent<ui::UIRect>().Place({0, 0}, {width * static_cast<float>(i), 0}, {width, 200},
                                       {0, 0});
    auto& image = o.AddComponent<ui::UIImage>();
    image.sprite = name;
    image.color = {1, 1, 1, 1};  // white until its picture (red) is up
  }
  const auto redOnes = [&](const FrameImage& frame) {
    int count = 0;
    for (int i = 0; i < kCount; ++i) {
      const int x = static_cast<int>((static_cast<float>(i) + 0.5f) * kWidth / kCount);
      const Pixel p = At(frame, x, kHeight - 20);
      count += p.r > 240 && p.g < 15;
    }
    return count;
  };
  EXPECT_EQ(redOnes(DrawFrame()), GlTextureCache::kUploadsPerFrame);
  EXPECT_EQ(redOnes(DrawFrame()), kCount);
}

}  // namespace
}  // namespace kx::render::gl

namespace kx::render::gl {
namespace {

// A player's window keeps each picture as its texture alone: the book's pixels go once the
// picture is uploaded, and it is still drawn, frame after frame and after the book changes.
class ReleasedPicturesDisplay : public GlWindowTest {
 protected:
  ReleasedPicturesDisplay() : GlWindowTest(270, 480) {}
};

TEST_F(ReleasedPicturesDisplay, AReleasedPictureStillShowsAfterTheBookChanges) {
  if (!Ready()) return;
  auto& book = engine.CreateObject("pictures").AddComponent<PictureBook>();
  book.releaseAfterUpload = true;
  Picture red;
  red.width = red.height = 4;
  red.rgba.assign(4 * 4 * 4, 255);
  for (std::size_t i = 1; i < red.rgba.size(); i += 4) red.rgba[i] = red.rgba[i + 1] = 0;
  book.Add("red", red);
  auto& canvas = engine.CreateObject("canvas").AddComponent<ui::Canvas>();
  engine::GameObject& image = engine.CreateObject("image", &canvas.gameObject());
  image.AddComponent<ui::UIRect>().Place({0, 0}, {0, 0}, {1080, 1920}, {0, 0});
  image.AddComponent<ui::UIImage>().sprite = "red";

  const auto middle = [&] {
    engine.Step(1.0f / 60.0f);
    FrameImage frame;
    EXPECT_TRUE(renderer->ReadFrame(frame));
    return At(frame, 135, 240);
  };
  EXPECT_EQ(middle().r, 255);
  ASSERT_NE(book.Find("red"), nullptr);
  EXPECT_TRUE(book.Find("red")->rgba.empty()) << "the pixels went with the upload";
  EXPECT_EQ(book.Find("red")->width, 4) << "the size stays";
  book.Add("other", red);  // the book changes
  const Pixel again = middle();
  EXPECT_EQ(again.r, 255);
  EXPECT_EQ(again.g, 0);
}

// Pictures kept packed until drawn go up unpacked: the frame shows them as painted, and once
// uploaded the packed copy goes too.
TEST_F(ReleasedPicturesDisplay, APackedPictureIsDrawnAsPainted) {
  if (!Ready()) return;
  auto& book = engine.CreateObject("pictures").AddComponent<PictureBook>();
  book.releaseAfterUpload = true;
  book.Add("red", RedPicture());
  book.Pack();
  ASSERT_TRUE(book.HasPixels("red"));
  AddImage(engine, "red", {1080, 1920});
  engine.Step(1.0f / 60.0f);
  FrameImage frame;
  ASSERT_TRUE(renderer->ReadFrame(frame));
  const Pixel middle = At(frame, 135, 240);
  EXPECT_EQ(middle.r, 255);
  EXPECT_EQ(middle.g, 0);
  EXPECT_EQ(middle.b, 0);
  EXPECT_FALSE(book.HasPixels("red")) << "released once uploaded";
}

}  // namespace
}  // namespace kx::render::gl
