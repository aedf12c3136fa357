// WorldBatch: the vertices of the world pass, built on the CPU for one frame.
//
// From a WorldList and the camera it builds one vertex list for the whole pass and the runs
// of it that share a picture (one draw call each):
//   blob shadows first (soft discs lying on their ground), then sprites, 3D texts and
//   particles, back to front by their distance along the camera's view, a sprite's
//   sortingOrder coming before distance (the higher lies on top).
// Sprites are quads of `size` in their object's XY plane (the face a built-in quad shows);
// texts follow world_text.h; particles (particle_motion.h) are quads facing the camera, as
// wide as their picture is for their height, turned by their spin; an effect without a
// picture shows soft round dots.
//
// Colours are clamped to 0..1 here. No GL: the pass uploads what this builds; headless tests
// and the bench drive it with a PictureSource of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/gl/particle_motion.h"
#include "platform/gl/text_atlas.h"
#include "platform/gl/world_list.h"
#include "platform/gl/world_text.h"
#include "platform/render/camera.h"

namespace kx::render::gl {

// How a vertex's colour is shaded (the fragment shader's cases).
enum class WorldFill { Plain = 0, Glyph = 1, Picture = 2, SoftDisc = 3 };

struct WorldVertex {
  float x, y, z;     // world units (drawable pixels for the overlay)
  float u, v;        // picture or atlas coordinates; a soft disc's 0..1 across
  float r, g, b, a;  // clamped to 0..1
  float fill;        // a WorldFill
};

// A run of vertices drawn with one picture bound (0: none needed).
struct WorldBatchRun {
  std::size_t first = 0;
  std::size_t count = 0;
  std::uint32_t picture = 0;
};

// A picture as the batch needs it: the drawing back end's texture and its shape.
struct WorldPicture {
  std::uint32_t texture = 0;  // 0: no such picture (drawn as its colour alone)
  float aspect = 1.0f;        // width over height
};

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual WorldPicture Find(std::string_view name) = 0;
};

// The camera as the batch needs it.
struct WorldView {
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};
  engine::Vec3 right{1.0f, 0.0f, 0.0f};
  engine::Vec3 up{0.0f, 1.0f, 0.0f};
  float nearPlane = 0.3f;
  float focalPixels = 1.0f;  // pixels a unit spans at one unit in front of the camera

  static WorldView Of(const Camera& camera, float drawableHeight);
};

class WorldBatch {
 public:
  // Builds the 3D part (shadows, sprites, texts, particles) of `list` seen from `view`.
  void Build(const WorldList& list, const WorldView& view, TextAtlas& atlas,
             PictureSource& pictures);

  const std::vector<WorldVertex>& vertices() const { return vertices_; }
  const std::vector<WorldBatchRun>& runs() const { return runs_; }
  bool empty() const { return vertices_.empty(); }

 private:
  enum class Kind { Sprite, Text, Particles };
  struct Item {
    int order = 0;
    float depth = 0.0f;
    Kind kind = Kind::Sprite;
    std::size_t index = 0;
  };
  struct Corners {
    engine::Vec3 p[4];  // top left, top right, bottom right, bottom left
  };

  void Begin();
  void Finish();
  void UsePicture(std::uint32_t texture);
  void AddQuad(const Corners& corners, const Color& color, float u0, float v0, float u1, float v1,
               WorldFill fill);
  void AddShadow(const ShadowDraw& draw);
  void AddSprite(const SpriteDraw& draw, PictureSource& pictures);
  void AddText(const TextDraw& draw, const WorldView& view, TextAtlas& atlas);
  void AddParticles(const ParticleDraw& draw, engine::Vec3 right, engine::Vec3 up,
                    PictureSource& pictures);

  std::vector<WorldVertex> vertices_;
  std::vector<WorldBatchRun> runs_;
  std::vector<Item> items_;
  std::vector<Particle> particles_;
  std::vector<WorldGlyph> glyphs_;
  WorldTextLayout layout_;
};

}  // namespace kx::render::gl
