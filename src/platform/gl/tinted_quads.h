// What the world pass and the UI pass draw alike: quads tinted by their vertex colour and
// filled one of four ways, the glyph atlas texture both keep, and the GL plumbing that draws
// them (TintedQuadPass: program, vertex buffer, atlas, one upload a frame, a call per run).
//
// The fragment shader reads `vUV`, `vColor` and `vFill` from the pass's vertex shader:
//   vFill 0  the colour alone
//         1  a glyph: the colour with the atlas's coverage as opacity (uAtlas, unit 0)
//         2  a picture tinted by the colour (uPicture, unit 1)
//         3  a soft round disc across the quad (u, v 0..1)
// Fully clear fragments are discarded: blending them would cost the same as a visible one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gl/gl_program.h"
#include "platform/gl/text_atlas.h"

namespace kx::render::gl {

extern const char* const kTintedQuadFragment;

// A texture for a glyph atlas (linear, edges clamped); upload with UploadAtlas.
GLuint MakeAtlasTexture();
// Uploads the atlas's pixels into `texture` when they changed since `uploadedVersion`.
void UploadAtlas(const TextAtlas& atlas, GLuint texture, std::uint64_t& uploadedVersion);

// A pass's vertex: its size and where its fields lie (bytes), the position having 2 floats
// (screen) or 3 (world); uv, colour (4 floats) and fill (1) are the same in every pass.
struct QuadVertexLayout {
  std::size_t size;
  GLint positionFloats;
  std::size_t position, uv, color, fill;
};

// What a pass's vertex shader adds to the shared one: its uniform declarations and the GLSL
// expression of gl_Position from `aPosition`.
struct QuadVertexShader {
  const char* uniforms;
  const char* position;
};

// The GL side of a tinted-quad pass: the program (the pass's vertex shader with the shared
// fragment shader), one vertex buffer that grows to the largest frame, and the glyph atlas's
// texture. A frame: Begin (the program, the atlas on unit 0, the frame's vertices uploaded at
// once), the pass's own uniforms, then DrawRun per run of vertices sharing a picture (unit 1),
// then End. Needs the GL context current for everything but construction.
class TintedQuadPass {
 public:
  TintedQuadPass() = default;
  ~TintedQuadPass();
  TintedQuadPass(const TintedQuadPass&) = delete;
  TintedQuadPass& operator=(const TintedQuadPass&) = delete;

  // False with `error` filled when the program cannot be built.
  bool Init(const QuadVertexShader& shader, const QuadVertexLayout& layout, std::string& error);

  const GlProgram& program() const { return program_; }
  void Begin(const TextAtlas& atlas, const void* vertices, std::size_t count);
  void DrawRun(std::size_t first, std::size_t count, std::uint32_t picture) const;
  void End() const;

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  std::size_t vertexSize_ = 0;  // bytes
  std::size_t capacity_ = 0;    // vertices
  GLuint atlasTexture_ = 0;
  std::uint64_t atlasVersion_ = 0;
};

}  // namespace kx::render::gl
