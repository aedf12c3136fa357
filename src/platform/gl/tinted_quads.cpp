/*
 * Builds one shader program around a vertex stage assembled from the calling pass's own pieces,
 * then draws a frame's vertices from a single streamed buffer. Init must succeed before Begin,
 * DrawRun and End, which lean on shared GL state: Begin leaves the program, vertex array and
 * texture unit 1 selected for DrawRun, and End resets the unit and vertex array. Texts must be
 * laid out before Begin, since that is where new glyphs reach the texture.
 */
#include "platform/gl/tinted_quads.h"

#include "platform/gl/gl_api.h"

#include <algorithm>

namespace kx::render::gl {

// Fill kinds are told apart at the midpoints because vFill arrives as an interpolated float; the
// corners of a triangle must share one value. For the disc, vUV 0..1 becomes -1..1, so opacity is
// full up to a distance of 0.25 from the centre and reaches 0 at 1.
const char* const kTintedQuadFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in float vFill;
uniform sampler2D uAtlas;
uniform float uAtlasRows;  // kAtlasSize / the atlas image's height (text_atlas.h)
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  vec4 colour = vColor;
  if (vFill > 2.5) {
    float d = length(vUV * 2.0 - 1.0);
    colour.a *= 1.0 - smoothstep(0.25, 1.0, d);
  } else if (vFill > 1.5) {
    colour *= texture(uPicture, vUV);
  } else if (vFill > 0.5) {
    colour.a *= texture(uAtlas, vec2(vUV.x, vUV.y * uAtlasRows)).r;
  }
  if (colour.a < 0.004) discard;
  fragColor = colour;
}
)";

GLuint MakeAtlasTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void UploadAtlas(const TextAtlas& atlas, GLuint texture, std::uint64_t& uploadedVersion) {
  if (!atlas.isOpen() || atlas.version() == uploadedVersion) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Respecifies the whole image, not a part, because the atlas may have grown taller since the
  // last upload.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.pixels().data());
  uploadedVersion = atlas.version();
}

TintedQuadPass::~TintedQuadPass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

bool TintedQuadPass::Init(const QuadVertexShader& shader, const QuadVertexLayout& layout,
                          std::string& error) {
  const std::string source = std::string("#version 330 core\n") + "layout(location = 0) in vec" +
                             std::to_string(layout.positionFloats) +
                             " aPosition;\n"
                             "layout(location = 1) in vec2 aUV;\n"
                             "layout(location = 2) in vec4 aColor;\n"
                             "layout(location = 3) in float aFill;\n" +
                             shader.uniforms +
                             "\nout vec2 vUV;\n"
                             "out vec4 vColor;\n"
                             "out float vFill;\n"
                             "void main() {\n"
                             "  vUV = aUV;\n"
                             "  vColor = aColor;\n"
                             "  vFill = aFill;\n"
                             "  gl_Position = " +
                             shader.position +
                             ";\n"
                             "}\n";
  // Built before any buffer or texture is made, so a failed build leaves the names at 0 and the
  // destructor skips them.
  program_ = GlProgram::Build(source.c_str(), kTintedQuadFragment, error);
  if (!program_.valid()) return false;
  vertexSize_ = layout.size;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const struct {
    GLuint location;
    GLint floats;
    std::size_t offset;
  } attributes[] = {{0, layout.positionFloats, layout.position},
                    {1, 2, layout.uv},
                    {2, 4, layout.color},
                    {3, 1, layout.fill}};
  for (const auto& a : attributes) {
    glEnableVertexAttribArray(a.location);
    // Records the buffer bound at this moment into the vertex array, so vbo_ must be bound first.
    // The locations must match those in the source above.
    glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE,
                          static_cast<GLsizei>(layout.size), reinterpret_cast<void*>(a.offset));
  }
  glBindVertexArray(0);
  atlasTexture_ = MakeAtlasTexture();
  return true;
}

void TintedQuadPass::Begin(const TextAtlas& atlas, const void* vertices, std::size_t count) {
  UploadAtlas(atlas, atlasTexture_, atlasVersion_);
  program_.Use();
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glUniform1i(program_.Uniform("uPicture"), 1);
  // Glyph v is a fraction of the full square: with 128 rows the factor is 16, so y = 64 gives v =
  // 0.03125 and samples at 0.5. The fallback avoids dividing by a height of 0.
  glUniform1f(program_.Uniform("uAtlasRows"),
              atlas.height() > 0
                  ? static_cast<float>(kAtlasSize) / static_cast<float>(atlas.height())
                  : 1.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (count > capacity_) {
    // Doubling keeps reallocations rare: from 600, a frame of 700 vertices gives 1200. The buffer
    // name stays the same, so the vertex array's pointers remain valid.
    capacity_ = std::max(count, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * vertexSize_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * vertexSize_), vertices);
  // DrawRun binds to whichever unit is active; changing it between runs would replace the atlas.
  glActiveTexture(GL_TEXTURE1);
}

void TintedQuadPass::DrawRun(std::size_t first, std::size_t count, std::uint32_t picture) const {
  glBindTexture(GL_TEXTURE_2D, picture);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

void TintedQuadPass::End() const {
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}

}  // namespace kx::render::gl
