// The world pass's vertices, headless: what is gathered, the drawing order and runs, texts
// that read from the game's camera, particles that face it, shadows under things.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "platform/gl/world_batch.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Builds small scenes from engine objects and checks the triangles the world batch makes of them.
// Each test calls GameCamera first, adds its objects, then calls Build, which gathers the scene
// into a list and turns that list into vertices and runs for the main camera's view. Glyphs come
// from an atlas opened on the default font, pictures from this in-memory table of an id and a
// width-to-height ratio, with a default WorldPicture for an unknown name. The list and the batch
// last through a test, so a test may change its scene and call Build again.
class FakePictures final : public PictureSource {
 public:
  WorldPicture Find(std::string_view name) override {
    const auto found = pictures.find(std::string(name));
    return found == pictures.end() ? WorldPicture{} : found->second;
  }
  std::map<std::string, WorldPicture> pictures{{"star", {7, 1.0f}}, {"note", {8, 2.0f}}};
};

class WorldBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.input().SetScreenSize({540.0f, 960.0f});
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test lays out text without
    // a font.
    ASSERT_TRUE(atlas.Open(kDefaultFontPath, error)) << error;
  }
  // The game's camera: high over the floor looking straight down, +z up the screen.
  Camera& GameCamera() {
    GameObject& o = engine.CreateObject("camera");
    o.SetTag(Camera::kMainCameraTag);
    o.transform.localPosition = {0.0f, 8.7f, 0.5f};
    o.transform.localEulerAngles = {90.0f, 0.0f, 0.0f};
    return o.AddComponent<Camera>();
  }
  // Lays the sprite flat, so its corners share the object's height and the order test can tell
  // sprites apart by y. The component is returned for a test to change before it calls Build.
  SpriteRenderer& Sprite(const char* name, Vec3 at, const char* picture, int order = 0) {
    GameObject& o = engine.CreateObject(name);
    o.transform.localPosition = at;
    o.transform.localEulerAngles = {90.0f, 0.0f, 0.0f};
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite.name = picture;
    sprite.sortingOrder = order;
    return sprite;
  }
  void Build() {
    // The same list and batch serve each call, so a second gathering has to replace the first: the
    // particle test expects nothing left after its second Build.
    GatherWorld(engine, list);
    const Camera* camera = Camera::MainOf(engine);
    // A failure here returns from Build only, not from the test that called it.
    ASSERT_NE(camera, nullptr);
    // 960 is the screen height given in SetUp; the two have to agree for sizes in pixels to match
    // the camera's view.
    batch.Build(list, WorldView::Of(*camera, 960.0f), atlas, pictures);
  }
  // Screen y grows downwards here: a glyph that reads the right way up has its top corner at the
  // smaller y.
  Vec3 Screen(const WorldVertex& v) const {
    return Camera::MainOf(engine)->WorldToScreenPoint({v.x, v.y, v.z});
  }

  engine::Engine engine;
  TextAtlas atlas;
  FakePictures pictures;
  WorldList list;
  WorldBatch batch;
};

TEST_F(WorldBatchTest, TheScenesFlatLabelsReadLeftToRightTheRightWayUpFromTheGameCamera) {
  GameCamera();
  GameObject& label = engine.CreateObject("label");
  label.transform.localPosition = {0.0f, 0.07f, -3.0f};
  label.transform.localEulerAngles = {90.0f, 0.0f, 0.0f};  // as the scene lays slot labels
  label.AddComponent<TextMesh>().text = "AB";
  Build();
  const std::vector<WorldVertex>& v = batch.vertices();
  ASSERT_EQ(v.size(), 12u);  // two glyph quads
  // Vertex 0 is a glyph's top left corner (its atlas v0), vertex 2 its bottom right.
  const Vec3 aTopLeft = Screen(v[0]), aBottomRight = Screen(v[2]), bTopLeft = Screen(v[6]);
  EXPECT_LT(aTopLeft.x, aBottomRight.x) << "not mirrored";
  EXPECT_LT(aTopLeft.y, aBottomRight.y) << "not upside down";
  EXPECT_LT(aTopLeft.x, bTopLeft.x) << "A before B";
  EXPECT_LT(v[0].v, v[2].v);
  for (const WorldVertex& vertex : v) EXPECT_EQ(vertex.fill, static_cast<float>(WorldFill::Glyph));
}

TEST_F(WorldBatchTest, ShadowsFirstThenSortingOrderThenFarToNear) {
  GameCamera();
  // Created out of drawing order, so keeping creation order would fail. The camera is at y 8.7,
  // which makes 0.5 the farthest; the sprite at 3.0 comes last through its sorting order.
  Sprite("near, on top", {0.0f, 3.0f, 0.0f}, "star", 1);
  Sprite("far", {0.0f, 0.5f, 0.0f}, "star");
  Sprite("near", {0.0f, 2.0f, 0.0f}, "note");
  GameObject& note = engine.CreateObject("note");
  note.transform.localPosition = {1.0f, 0.5f, 0.0f};
  note.AddComponent<BlobShadow>();
  Build();
  const std::vector<WorldVertex>& v = batch.vertices();
  constexpr std::size_t kShadow = 18;  // an octagon's six triangles
  ASSERT_EQ(v.size(), kShadow + 18u);
  const float radius = note.GetComponent<BlobShadow>()->radius * 0.9f;  // half a unit up
  for (std::size_t i = 0; i < kShadow; ++i) {
    EXPECT_EQ(v[i].fill, static_cast<float>(WorldFill::SoftDisc));
    EXPECT_NEAR(v[i].y, 0.0f, 0.01f) << "on the ground, not at the note";
    // Hugging the disc: no farther out than an octagon's corners (a square reaches 1.41).
    EXPECT_LE(std::hypot(v[i].x - 1.0f, v[i].z), radius * 1.09f);
  }
  const float heights[] = {0.5f, 2.0f, 3.0f};  // the sprites, in the order drawn
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[kShadow + 6 * i].y, heights[i], 1e-4f) << i;
  // Runs: the shadow joins the first picture's run; each change of picture starts one.
  ASSERT_EQ(batch.runs().size(), 3u);
  EXPECT_EQ(batch.runs()[0].picture, 7u);
  // 18 shadow vertices and 6 of the far sprite make 24. The last star does not join this run
  // although it has the same picture, because that would draw it before the note.
  EXPECT_EQ(batch.runs()[0].count, kShadow + 6);
  EXPECT_EQ(batch.runs()[1].picture, 8u);
  EXPECT_EQ(batch.runs()[2].picture, 7u);
}

TEST_F(WorldBatchTest, FlippedSpritesSwapTheirPicturesEdges) {
  GameCamera();
  Sprite("plain", {0, 1, 0}, "star").flipX = false;
  Build();
  // Copied as a value, since the next Build rewrites the vertices.
  const float u = batch.vertices()[0].u;
  engine.FindObject("plain")->GetComponent<SpriteRenderer>()->flipX = true;
  Build();
  EXPECT_EQ(batch.vertices()[0].u, 1.0f - u);
}

TEST_F(WorldBatchTest, ParticlesFaceTheCameraAndTakeTheirPicturesShape) {
  Camera& camera = GameCamera();
  GameObject& effect = engine.CreateObject("rain");
  effect.transform.localPosition = {0.0f, 2.0f, 0.0f};
  auto& rain = effect.AddComponent<ParticleSystem>();
  rain.SetSharedMaterial(MakeMaterial("money", Texture{"note"}));
  // One burst and no steady rate give exactly 5 particles, so 5 × 6 = 30 vertices. No time passes
  // between Play and Build, so the burst has to be there at once.
  rain.emission.burstCount = 5;
  rain.emission.ratePerSecond = 0.0f;
  rain.Play();
  Build();
  const std::vector<WorldVertex>& v = batch.vertices();
  ASSERT_EQ(v.size(), 30u);
  const Vec3 forward = camera.transform().forward();
  for (std::size_t i = 0; i < v.size(); i += 6) {
    const Vec3 a(v[i].x, v[i].y, v[i].z), b(v[i + 1].x, v[i + 1].y, v[i + 1].z),
        d(v[i + 5].x, v[i + 5].y, v[i + 5].z);  // top left, top right, bottom left
    // The quad's normal has to lie along the camera's forward; the absolute value accepts either
    // winding.
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(glm::cross(b - a, d - a)), forward)), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b - a), 2.0f * glm::length(d - a), 1e-4f) << "a note is twice as wide";
    EXPECT_EQ(v[i].fill, static_cast<float>(WorldFill::Picture));
  }
  // Stopping has to take away the living particles too, not just end the emission.
  rain.Stop();
  Build();
  EXPECT_TRUE(batch.empty());
}

TEST_F(WorldBatchTest, TheWalkSkipsWhatIsNotShownAndLeavesUIEffectsToTheirCanvas) {
  GameCamera();
  Sprite("hidden", {0, 1, 0}, "star").visible = false;
  Sprite("off", {0, 1, 0}, "star").gameObject().SetActive(false);
  Sprite("shown", {0, 1, 0}, "star");
  auto& blank = engine.CreateObject("blank").AddComponent<TextMesh>();
  blank.text = "";
  auto& clear = engine.CreateObject("clear").AddComponent<TextMesh>();
  clear.text = "x";
  // The text has a glyph to draw, so only its zero alpha can keep it out of the list.
  clear.SetAlpha(0.0f);
  engine.CreateObject("stopped").AddComponent<ParticleSystem>();

  GameObject& canvas = engine.CreateObject("canvas");
  canvas.AddComponent<ui::Canvas>();
  GameObject& box = engine.CreateObject("dialog", &canvas);
  box.AddComponent<ui::UIRect>().Place({0, 0}, {540.0f, 960.0f}, {100.0f, 100.0f}, {0, 0});
  // Playing, unlike the stopped system above, so only its place under the canvas can keep it out.
  box.AddComponent<ParticleSystem>().Play();
  Build();
  EXPECT_EQ(list.sprites.size(), 1u);
  EXPECT_TRUE(list.texts.empty());
  EXPECT_TRUE(list.particles.empty()) << "the stopped one is not shown, the dialog's is UI";
}

}  // namespace
}  // namespace kx::render::gl
