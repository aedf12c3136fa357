// GlRenderer: draws the scene with OpenGL 3.3 core, at the end of every engine frame.
//
// A frame: gather what the scene shows (draw_list.h); clear; draw every drawn mesh renderer
// through the main camera with one directional light and an ambient term (opaque first, then
// see-through materials blended, unsorted), one instanced call per mesh and picture
// (mesh_instances.h); then the world pass (world_pass.h): blob
// shadows on their ground, then sprites, 3D texts and particle effects back to front,
// depth-tested against the meshes and blended; then the UI canvases over it, back to front
// (ui_pass.h), each with the particle effects placed on its objects (a dialog's confetti)
// over its widgets and under the canvases above. Nothing in the scene changes while drawing.
//
// The frame is drawn into an offscreen target of the drawable's size and copied to the
// window, so ReadFrame can read the last frame whenever asked (screenshots, tests), before or
// after the window shows it. A window whose frames nobody reads once shown (a player's, with
// plain edges) can have them drawn straight into its back buffer instead (`intoWindow`): a
// whole-frame copy less each frame, no target to keep, and no multisampling; ReadFrame then
// reads the back buffer, valid until the window shows it.
//
// Pictures: a mesh's material main texture and a UI image's picture are sampled from the
// scene's PictureBook (gl_texture.h), tinted by their colour; a name the book lacks draws as
// the colour alone. The built-in shapes have no texture coordinates: the picture lies flat
// over the shape seen from above (the quad: from its front). The game's own meshes bring
// theirs.
//
// The game's meshes: uploaded from the scene's mesh library (RenderAssets::meshes) at the
// first frame that draws one, and all again whenever the library changed; an id the library
// lacks draws a box in its place (logged once).
//
// Lifetime: create with the window's GL context current and keep it current; destroy the
// renderer before the context. Create installs the atlas's text measure for every UIText and
// the destructor removes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/gl/draw_list.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/mesh_instances.h"
#include "platform/gl/text_atlas.h"
#include "platform/gl/ui_pass.h"
#include "platform/gl/window_renderer.h"
#include "platform/gl/world_pass.h"
#include "platform/render/color.h"
#include "platform/render/renderer.h"

namespace kx::render::gl {

struct LightSettings {
  engine::Vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels, world space
  Color color{0.85f, 0.85f, 0.85f, 1.0f};
  Color ambient{0.4f, 0.4f, 0.42f, 1.0f};
};

struct GlRendererOptions {
  std::string fontPath = kDefaultFontPath;
  // Samples per pixel of the frame where the GL offers them (smooth edges); 0 or 1: none.
  int samples = 4;
  Color clearColor = kDefaultClearColor;
  LightSettings light;
  // Straight into the window's back buffer, not multisampled (see above).
  bool intoWindow = false;
};

class GlRenderer final : public Renderer {
 public:
  // The renderer, or nullptr with `error` filled (shaders, buffers or the offscreen target
  // could not be made). A font that cannot be opened is logged; texts are then not drawn.
  static std::unique_ptr<GlRenderer> Create(engine::Engine& engine, engine::Vec2 drawableSize,
                                            const GlRendererOptions& options, std::string& error);
  ~GlRenderer() override;

  void Draw() override;
  // Samples per pixel the frame is drawn with (0: not multisampled).
  int samples() const { return samples_; }

  engine::Vec2 drawableSize() const override { return size_; }
  void SetDrawableSize(engine::Vec2 pixels) override { size_ = pixels; }
  TextureRegistry& textures() override { return textures_; }
  const TextureRegistry& textures() const override { return textures_; }
  std::uint64_t framesDrawn() const override { return frames_; }
  bool ReadFrame(FrameImage& out) const override;
  bool drawsPixels() const override { return true; }

  LightSettings& light() { return options_.light; }
  void SetClearColor(Color color) { options_.clearColor = color; }

 private:
  struct MeshBuffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;        // indexed meshes (the game's) only
    GLsizei count = 0;     // vertices, or indices when indexed
    bool indexed = false;  // drawn by index, with its own texture coordinates
  };
  // A vertex as the mesh buffers hold it (the built-in shapes' texture coordinates unused).
  struct GpuVertex {
    engine::Vec3 position;
    engine::Vec3 normal;
    engine::Vec2 uv{0.0f};
  };
  GlRenderer(engine::Engine& engine, const GlRendererOptions& options);
  bool Init(engine::Vec2 drawableSize, std::string& error);
  bool EnsureTarget(int width, int height);
  bool MakeTarget(int width, int height, int samples);
  void ReleaseTarget();
  void DrawMeshes();
  void UploadCustomMeshes(const MeshLibrary& library);
  const MeshBuffer& BufferOf(const MeshInstanceRun& run);
  // Makes `buffer`'s vertex array: drawn by `indices` when there are any, else in threes.
  static void FillMesh(MeshBuffer& buffer, const std::vector<GpuVertex>& vertices,
                       const std::vector<std::uint32_t>& indices);
  static void ReleaseMesh(MeshBuffer& buffer);
  void PointInstancesAt(std::size_t first);

  engine::Engine& engine_;
  GlRendererOptions options_;
  engine::Vec2 size_{0.0f};
  TextureRegistry textures_;
  GlTextureCache pictures_;            // fills textures_
  const PictureBook* book_ = nullptr;  // the scene's, found each frame
  std::uint64_t frames_ = 0;
  bool hasFrame_ = false;
  bool customMeshReported_ = false;

  GlProgram meshProgram_;
  MeshBuffer meshes_[static_cast<std::size_t>(MeshKind::Custom) + 1];  // by MeshKind
  std::vector<MeshBuffer> customMeshes_;                               // by MeshId - 1
  std::uint64_t customVersion_ = 0;   // of the library last uploaded
  GLuint instanceVbo_ = 0;            // every mesh's instances of the frame
  std::size_t instanceCapacity_ = 0;  // bytes
  MeshInstances instances_;           // reused every frame

  GLuint framebuffer_ = 0;  // drawn into; multisampled when samples_ > 1
  GLuint colorBuffer_ = 0;
  GLuint depthBuffer_ = 0;
  GLuint resolveFramebuffer_ = 0;  // the finished picture when multisampled (0 otherwise)
  GLuint resolveColor_ = 0;
  int samples_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;

  UIPass uiPass_;        // after pictures_: released before the cache
  WorldPass worldPass_;  // sprites, 3D texts, particles, shadows
  DrawList drawList_;    // reused every frame
};

}  // namespace kx::render::gl
