// UIPass: the GL renderer's last pass, the canvases' widgets drawn over the 3D scene.
//
// Given the frame's UI draws (draw_list.h, back to front, in drawable pixels), it builds one
// vertex list for the whole pass and uploads it once:
//   images   a tinted rectangle of their picture; sliced: its nine parts (ui_geometry.h);
//            radial fills: the pie's fan of triangles;
//   texts    glyph quads from the atlas, wrapped and best-fitted as the text asks, with their
//            outline or shadow copies first (under the text) in the effect colour;
//   effects  the particles of a UI-placed effect (particle_motion.h) where its canvas's
//            turn puts them: quads facing the screen, as wide as their picture is for their
//            height, turned by their spin; soft round dots without a picture.
// It draws the list in as few calls as pictures and clips allow: one call per run of
// triangles sharing a picture and a clip (plain and glyph triangles join any run); a clipped
// run is drawn with the scissor set to its clip.
//
// Lifetime: owned by the GlRenderer; Init and the destructor need the GL context current.
// Init opens the font and installs the atlas's text measure for every UIText; the destructor
// removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"

#include "platform/gl/draw_list.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/particle_motion.h"
#include "platform/gl/text_atlas.h"
#include "platform/gl/tinted_quads.h"
#include "platform/gl/ui_geometry.h"
#include "platform/render/color.h"

namespace kx::render::gl {

class UIPass {
 public:
  UIPass() = default;
  ~UIPass();
  UIPass(const UIPass&) = delete;
  UIPass& operator=(const UIPass&) = delete;

  // Builds the shaders and buffers; false with `error` filled when they cannot be made. A
  // font that cannot be opened is logged; texts are then not drawn.
  bool Init(const std::string& fontPath, std::string& error);

  // Draws `draws` into the bound framebuffer of `width` × `height` pixels; pictures come from
  // `pictures` (names resolved in `book`, which may be null).
  void Draw(const std::vector<UIDraw>& draws, GlTextureCache& pictures, const PictureBook* book,
            int width, int height);

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float textured;  // a Fill
  };
  enum class Fill { Plain = 0, Glyph = 1, Picture = 2, SoftDisc = 3 };
  struct Batch {
    std::size_t first = 0;      // vertex
    std::uint32_t picture = 0;  // GL texture; 0: none in this run
    bool clipped = false;
    PixelRect clip;
  };

  void Begin(std::uint32_t picture, const UIDraw& draw);
  void AddImage(const UIDraw& draw, std::uint32_t texture, const PictureBook* book);
  void AddText(const UIDraw& draw);
  void AddParticles(const UIDraw& draw, std::uint32_t texture, float aspect);
  void AddQuad(const PixelRect& rect, const Color& color, float u0, float v0, float u1, float v1,
               Fill fill);
  void AddPoint(const UIPoint& p, const Color& color, Fill fill);

  TintedQuadPass gl_;  // program, buffer, atlas texture

  TextAtlas atlas_;
  std::vector<Vertex> vertices_;       // reused every frame
  std::vector<Batch> batches_;         // reused every frame
  std::vector<GlyphQuad> glyphQuads_;  // reused every frame
  std::vector<UIQuad> quads_;          // reused every frame
  std::vector<UIPoint> fan_;           // reused every frame
  std::vector<Particle> particles_;    // reused every frame
};

}  // namespace kx::render::gl
