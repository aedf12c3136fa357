/*
 * Turns a frame's world list into one vertex list and the runs that divide it by picture. Build
 * empties the previous frame's lists, adds the shadows, sorts sprites, texts and particles
 * together, and appends them in that order. The Add methods call UsePicture before they append,
 * because a new run starts at the current vertex count. Run counts stay 0 until Finish fills them
 * in, so the runs are ready to draw only once Build has returned.
 */
#include "platform/gl/world_batch.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace kx::render::gl {
namespace {

using engine::Vec3;
using engine::Vec4;

// Shadows lie this far above their ground so the floor under them does not flicker through.
constexpr float kShadowLift = 0.004f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The corners of an octagon whose sides touch the unit circle.
constexpr float kOctagonReach = 1.0823922f;  // 1 / cos(22.5 degrees)
// Scaled by the reach, the corners come to (1, 0.414) and its mirror images, so the outermost
// sides lie exactly at 1 and -1.
constexpr float kOctagonCos = 0.9238795f * kOctagonReach, kOctagonSin = 0.3826834f * kOctagonReach;
constexpr engine::Vec2 kOctagon[8] = {{kOctagonCos, kOctagonSin},   {kOctagonSin, kOctagonCos},
                                      {-kOctagonSin, kOctagonCos},  {-kOctagonCos, kOctagonSin},
                                      {-kOctagonCos, -kOctagonSin}, {-kOctagonSin, -kOctagonCos},
                                      {kOctagonSin, -kOctagonCos},  {kOctagonCos, -kOctagonSin}};

// The fourth component is 1, so the model's translation applies as well as its turn and scale.
Vec3 Transformed(const engine::Mat4& model, float x, float y) {
  return Vec3(model * Vec4(x, y, 0.0f, 1.0f));
}

}  // namespace

WorldView WorldView::Of(const Camera& camera, float drawableHeight) {
  WorldView view;
  const engine::Transform& t = camera.transform();
  view.position = t.position();
  view.forward = t.forward();
  view.right = t.right();
  view.up = t.up();
  view.nearPlane = camera.nearClipPlane;
  const float fov = camera.VerticalFieldOfView() * (3.14159265f / 180.0f);
  // For a 60 degree field of view and 1080 pixels of height this is 1080 / (2 * tan 30°), about
  // 935 pixels per unit at distance 1.
  view.focalPixels = drawableHeight / (2.0f * std::tan(fov * 0.5f));
  return view;
}

void WorldBatch::Begin() {
  vertices_.clear();
  runs_.clear();
  items_.clear();
}

void WorldBatch::Finish() {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    // Runs starting at 0, 6 and 6 in a list of 12 vertices get the counts 6, 0 and 6.
    const std::size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : vertices_.size();
    runs_[i].count = end - runs_[i].first;
  }
  // A run is empty when nothing followed its UsePicture call. Removal has to wait for the loop
  // above, since every count is 0 until then.
  std::erase_if(runs_, [](const WorldBatchRun& run) { return run.count == 0; });
}

void WorldBatch::UsePicture(std::uint32_t texture) {
  // Plain, glyph and disc quads join any run; a picture starts a run only when it differs
  // from the one the run already binds.
  if (runs_.empty()) {
    // The first run is opened even for texture 0, so that vertices without a picture also belong
    // to a run.
    runs_.push_back({vertices_.size(), 0, texture});
  } else if (texture) {
    WorldBatchRun& last = runs_.back();
    // A run that has no picture yet adopts this one instead of ending.
    if (last.picture && last.picture != texture)
      runs_.push_back({vertices_.size(), 0, texture});
    else
      last.picture = texture;
  }
}

void WorldBatch::AddQuad(const Corners& c, const Color& color, float u0, float v0, float u1,
                         float v1, WorldFill fill) {
  const float r = Clamp01(color.r), g = Clamp01(color.g), b = Clamp01(color.b),
              a = Clamp01(color.a), f = static_cast<float>(fill);
  const WorldVertex corners[4] = {{c.p[0].x, c.p[0].y, c.p[0].z, u0, v0, r, g, b, a, f},
                                  {c.p[1].x, c.p[1].y, c.p[1].z, u1, v0, r, g, b, a, f},
                                  {c.p[2].x, c.p[2].y, c.p[2].z, u1, v1, r, g, b, a, f},
                                  {c.p[3].x, c.p[3].y, c.p[3].z, u0, v1, r, g, b, a, f}};
  for (const int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

void WorldBatch::AddShadow(const ShadowDraw& draw) {
  const BlobShadow& shadow = *draw.shadow;
  const BlobShadowShape shape = BlobShadowAt(shadow, draw.position.y - shadow.groundHeight);
  // Leaving before UsePicture keeps a shadow that cannot be seen from opening a run.
  if (shape.opacity <= 0.0f || shape.radius <= 0.0f) return;
  const float x = draw.position.x, z = draw.position.z;
  const float y = shadow.groundHeight + kShadowLift;
  UsePicture(0);
  // An octagon round the disc instead of a square: the square's corners are clear yet cost
  // the rasteriser as much as the disc, and ninety notes' shadows cover much of the floor.
  // The octagon's sides touch the disc's edge, where it has faded out.
  const float a = Clamp01(shape.opacity);
  const float f = static_cast<float>(WorldFill::SoftDisc);
  auto corner = [&](int i) {
    const engine::Vec2 k = kOctagon[static_cast<std::size_t>(i % 8)];
    return WorldVertex{x + k.x * shape.radius,
                       y,
                       z + k.y * shape.radius,
                       0.5f + 0.5f * k.x,
                       0.5f + 0.5f * k.y,
                       0.0f,
                       0.0f,
                       0.0f,
                       a,
                       f};
  };
  // A fan from corner 0: six triangles, 18 vertices, cover the eight corners. Texture coordinates
  // stay within 0..1 because no corner reaches past 1 on either axis, and the disc's centre falls
  // at 0.5, 0.5.
  const WorldVertex first = corner(0);
  for (int i = 1; i < 7; ++i) {
    vertices_.push_back(first);
    vertices_.push_back(corner(i));
    vertices_.push_back(corner(i + 1));
  }
}

void WorldBatch::AddSprite(const SpriteDraw& draw, PictureSource& pictures) {
  const SpriteRenderer& sprite = *draw.sprite;
  const Material* material = sprite.sharedMaterial().get();
  const Color color = (material ? material->color : Color::White()) * sprite.color;
  if (color.a <= 0.0f) return;
  const std::string& name = material ? material->mainTexture.name : sprite.sprite.name;
  const WorldPicture picture = name.empty() ? WorldPicture{} : pictures.Find(name);
  // Half extents, as the quad is centred on the object's origin.
  const float w = sprite.size.x * 0.5f, h = sprite.size.y * 0.5f;
  const engine::Mat4& m = draw.model;
  float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
  // Flipping swaps texture coordinates and leaves the corners alone, so the quad's winding does
  // not change.
  if (sprite.flipX) std::swap(u0, u1);
  if (sprite.flipY) std::swap(v0, v1);
  UsePicture(picture.texture);
  AddQuad({{Transformed(m, -w, h), Transformed(m, w, h), Transformed(m, w, -h),
            Transformed(m, -w, -h)}},
          color, u0, v0, u1, v1, picture.texture ? WorldFill::Picture : WorldFill::Plain);
}

void WorldBatch::AddText(const TextDraw& draw, const WorldView& view, TextAtlas& atlas) {
  const TextMesh& text = *draw.text;
  const engine::Mat4& m = draw.model;
  const Vec3 origin(m[3]);
  // Distance along the view direction, not straight to the camera, which is what perspective
  // divides by.
  const float depth = glm::dot(origin - view.position, view.forward);
  // Drops text at or behind the near plane; with a near plane of zero or more, this also keeps the
  // division by depth below positive.
  if (depth <= view.nearPlane) return;
  // The length of the model's Y column is its vertical scale, so glyphs are rasterised for the
  // size they have on screen: a height of 1 unit at depth 10 with 935 focal pixels asks for 93.5
  // pixels.
  const float height = text.characterSize * glm::length(Vec3(m[1]));
  const int pixelSize = TextPixelSizeFor(height * view.focalPixels / depth);
  glyphs_.clear();
  layout_.Layout(atlas, text.text, pixelSize, text.characterSize, text.lineSpacing, text.alignment,
                 glyphs_);
  if (glyphs_.empty()) return;
  UsePicture(0);
  for (const WorldGlyph& g : glyphs_)
    AddQuad({{Transformed(m, g.x0, g.y1), Transformed(m, g.x1, g.y1), Transformed(m, g.x1, g.y0),
              Transformed(m, g.x0, g.y0)}},
            text.color, g.u0, g.v0, g.u1, g.v1, WorldFill::Glyph);
}

void WorldBatch::AddParticles(const ParticleDraw& draw, Vec3 right, Vec3 up,
                              PictureSource& pictures) {
  const ParticleSystem& system = *draw.system;
  const Material* material = system.sharedMaterial().get();
  const Color tint = material ? material->color : Color::White();
  const WorldPicture picture = material && !material->mainTexture.empty()
                                   ? pictures.Find(material->mainTexture.name)
                                   : WorldPicture{};
  particles_.clear();
  ComputeParticles(system.emission, ParticleClock::Of(system), draw.rotation, particles_);
  if (particles_.empty()) return;
  // The clamp keeps a very long or very tall picture from stretching its particles beyond ten to
  // one.
  const float aspect = picture.texture ? std::clamp(picture.aspect, 0.1f, 10.0f) : 1.0f;
  UsePicture(picture.texture);
  for (const Particle& p : particles_) {
    const Color color = p.color * tint;
    // Particles too faint to see are skipped to save vertices and blending.
    if (color.a <= 0.004f) continue;
    const Vec3 centre = draw.position + p.offset;
    const float h = p.size * 0.5f, w = h * aspect;
    const float c = std::cos(p.spin), s = std::sin(p.spin);
    // The spin turns the quad within the plane of right and up: at a quarter turn across points
    // along up and along points against right, which is anticlockwise as the camera sees it.
    const Vec3 across = (right * c + up * s) * w;
    const Vec3 along = (up * c - right * s) * h;
    AddQuad({{centre - across + along, centre + across + along, centre + across - along,
              centre - across - along}},
            color, 0.0f, 0.0f, 1.0f, 1.0f,
            picture.texture ? WorldFill::Picture : WorldFill::SoftDisc);
  }
}

void WorldBatch::Build(const WorldList& list, const WorldView& view, TextAtlas& atlas,
                       PictureSource& pictures) {
  Begin();
  // Shadows are not sorted; coming first, they lie under everything that follows.
  for (const ShadowDraw& shadow : list.shadows) AddShadow(shadow);

  auto depthOf = [&view](const Vec3& at) { return glm::dot(at - view.position, view.forward); };
  for (std::size_t i = 0; i < list.sprites.size(); ++i)
    items_.push_back({list.sprites[i].sprite->sortingOrder, depthOf(Vec3(list.sprites[i].model[3])),
                      Kind::Sprite, i});
  // Texts and particles have order 0, so a sprite of order 1 covers them even from farther away,
  // and one of order -1 lies beneath them even when nearer.
  for (std::size_t i = 0; i < list.texts.size(); ++i)
    items_.push_back({0, depthOf(Vec3(list.texts[i].model[3])), Kind::Text, i});
  for (std::size_t i = 0; i < list.particles.size(); ++i)
    items_.push_back({0, depthOf(list.particles[i].position), Kind::Particles, i});
  // A sprite of order 1 at depth 9, a text at depth 5 and particles at depth 7 are drawn as
  // particles, text, sprite. Kind and index settle ties: std::sort is not stable, and things at
  // equal depth could otherwise change places between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;  // far first
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.index < b.index;
  });
  for (const Item& item : items_) {
    switch (item.kind) {
      case Kind::Sprite: AddSprite(list.sprites[item.index], pictures); break;
      case Kind::Text: AddText(list.texts[item.index], view, atlas); break;
      case Kind::Particles:
        AddParticles(list.particles[item.index], view.right, view.up, pictures);
        break;
    }
  }
  Finish();
}

}  // namespace kx::render::gl
