/*
 * Draws the gathered sprites, texts and other world items as blended triangles in one vertex
 * buffer. Init must succeed first, with a GL context current. Draw then gathers the items, has the
 * batch lay them out as vertices and runs, uploads the glyph atlas and submits one draw call per
 * run. The glyph atlas sits on texture unit 0 for the whole pass, while unit 1 changes picture
 * from run to run.
 */
#include "platform/render/gl/world_pass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/log/log.h"
#include "platform/render/gl/tinted_quads.h"
#include "platform/render/camera.h"

namespace kx::render::gl {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aFill;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
out float vFill;
void main() {
  vUV = aUV;
  vColor = aColor;
  vFill = aFill;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";


// Pictures through the renderer's cache, with their shape from its registry.
class CachePictures final : public PictureSource {
 public:
  // Keeps only a reference, so the Pictures must outlive this object; Draw makes it as a local for
  // one build.
  explicit CachePictures(const WorldPass::Pictures& pictures) : pictures_(pictures) {}
  WorldPicture Find(std::string_view name) override {
    WorldPicture found;
    found.texture = pictures_.cache.Lookup(name, pictures_.book);
    // The height test prevents a division by zero; an unknown or flat picture keeps the default
    // aspect. A 200 x 100 picture gives 2.0.
    if (const TextureInfo* info = pictures_.registry.Find(name); info && info->height > 0)
      found.aspect = static_cast<float>(info->width) / static_cast<float>(info->height);
    return found;
  }

 private:
  const WorldPass::Pictures& pictures_;
};

}  // namespace

bool WorldPass::Init(const std::string& fontPath, std::string& error) {
  program_ = GlProgram::Build(kVertex, kTintedQuadFragment, error);
  if (!program_.valid()) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both must be
  // bound before the attributes are described. The buffer gets its storage later, in Submit.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto attribute = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                          reinterpret_cast<void*>(offset));
  };
  attribute(0, 3, offsetof(WorldVertex, x));
  attribute(1, 2, offsetof(WorldVertex, u));
  attribute(2, 4, offsetof(WorldVertex, r));
  attribute(3, 1, offsetof(WorldVertex, fill));
  glBindVertexArray(0);

  atlasTexture_ = MakeAtlasTexture();

  std::string fontError;
  // A missing font costs only the texts: Init still succeeds.
  if (!atlas_.Open(fontPath, fontError)) log::Error("3D texts are not drawn: " + fontError);
  return true;
}

WorldPass::~WorldPass() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

void WorldPass::UploadAtlas() { gl::UploadAtlas(atlas_, atlasTexture_, atlasVersion_); }

void WorldPass::Submit(const engine::Mat4& viewProjection) {
  const std::vector<WorldVertex>& vertices = batch_.vertices();
  program_.Use();
  glUniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glUniform1i(program_.Uniform("uPicture"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Capacity counts vertices, not bytes, and at least doubles so that a slowly growing scene
  // seldom reallocates: from 1000, a need of 1200 gives 2000 and a need of 5000 gives 5000. The
  // storage must be large enough before glBufferSubData writes into it.
  if (vertices.size() > vboCapacity_) {
    vboCapacity_ = std::max(vertices.size(), vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_ * sizeof(WorldVertex)),
                 nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)),
                  vertices.data());
  glActiveTexture(GL_TEXTURE1);
  // Runs go out in batch order; with depth writes off, that order decides what blends over what.
  for (const WorldBatchRun& run : batch_.runs()) {
    glBindTexture(GL_TEXTURE_2D, run.picture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
}

void WorldPass::Draw(const engine::Engine& engine, engine::Vec2 pixels, const Pictures& pictures) {
  GatherWorld(engine, list_);
  const Camera* camera = Camera::MainOf(engine);
  // The list has already been refreshed by now, even when there is no camera to draw it with.
  if (!camera) return;
  CachePictures source(pictures);
  batch_.Build(list_, WorldView::Of(*camera, pixels.y), atlas_, source);
  if (batch_.empty()) return;
  UploadAtlas();  // after the layout: new glyphs are in the atlas now

  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so items lying in the same plane as something already drawn still show.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);  // see-through things hide nothing behind them
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  Submit(camera->ViewProjectionMatrix());
  glDisable(GL_BLEND);
  // The depth mask must be back on, or later depth clears and writes would have no effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}


}  // namespace kx::render::gl
