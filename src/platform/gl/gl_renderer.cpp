/*
 * Draws the engine's scene once per call to Draw, either straight into the window or into an
 * offscreen target that is then copied to it. Each frame is first gathered into a DrawList; meshes
 * are then drawn as instanced runs, followed by the world pass and last the UI pass. Create must
 * succeed before anything is drawn, since it builds the program, the shape buffers and the passes
 * that Draw relies on. ReadFrame returns the latest finished frame and reads the same target sizes
 * that Draw sets.
 */
#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/mesh_shapes.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/pixel_index.h"
#include "platform/render/render_assets.h"

namespace kx::render::gl {
namespace {

// A matrix attribute takes one location per column: iModel fills 2 to 5 and iNormalMatrix 6 to 8,
// which is why iColor sits at 9. These numbers must agree with FillMesh and PointInstancesAt. In
// the flat mapping with scale 1, a top-face corner at x 0.5, z 0.5 gets the coordinates (1, 0),
// the picture's top right.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// One instance per drawn mesh renderer (mesh_instances.h).
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iColor;
// A mesh of the game's brings its own texture coordinates (uUVMesh 1).
layout(location = 10) in vec2 aUV;
uniform mat4 uViewProjection;
// The built-in shapes carry no texture coordinates: the picture is laid flat over the
// shape's face, from above (x right, +z up the picture) or, for the quad, from its front.
uniform vec2 uUVScale;
uniform int uUVFront;
uniform int uUVMesh;
out vec3 vNormal;
out vec2 vUV;
flat out vec4 vColor;
void main() {
  vNormal = iNormalMatrix * aNormal;
  vColor = iColor;
  vec2 across = uUVFront == 1 ? aPosition.xy : aPosition.xz;
  // The underside gets the picture turned over, so a box seen from below reads upside down
  // rather than mirrored.
  if (uUVFront == 0 && aNormal.y < -0.5) across.x = -across.x;
  vUV = uUVMesh == 1 ? aUV : vec2(0.5 + across.x * uUVScale.x, 0.5 - across.y * uUVScale.y);
  gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

// uLightDirection is the way the light travels, hence the minus sign in the dot product. The
// texel's alpha only decides whether a fragment is kept; the alpha written comes from the instance
// colour alone. With ambient 0.3 and light 0.7, a white face turned straight to the light comes
// out at 1.0, and one turned away at 0.3.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
flat in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 texel = uTextured == 1 ? texture(uTexture, vUV) : vec4(1.0);
  // The picture's see-through parts cut the surface out (a star on its quad).
  if (texel.a < 0.5) discard;
  vec4 base = vColor * texel;
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
  fragColor = vec4(clamp(lit, 0.0, 1.0), vColor.a);
}
)";

// Init fills one buffer for each kind listed here, stored at the kind's enum value. A kind missing
// from this list would be drawn from an empty buffer.
constexpr MeshKind kKinds[] = {MeshKind::Box, MeshKind::Quad, MeshKind::Cylinder, MeshKind::Custom};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// What the flat picture mapping needs of each built-in shape (see the mesh vertex shader).
struct UVMapping {
  engine::Vec2 scale;  // 1 / the face's extent
  int front;           // 1: the XY plane (the quad), 0: the XZ plane, seen from above
};

UVMapping MappingOf(MeshKind kind) {
  switch (kind) {
    case MeshKind::Quad: return {{1.0f, 1.0f}, 1};
    case MeshKind::Box:
    case MeshKind::Cylinder:
    case MeshKind::Custom: return {{1.0f, 1.0f}, 0};
  }
  return {{1.0f, 1.0f}, 0};
}

}  // namespace

GlRenderer::GlRenderer(engine::Engine& engine, const GlRendererOptions& options)
    : engine_(engine), options_(options), pictures_(textures_) {}

// Setting up can fail, so it happens in Init rather than in the constructor. On failure the
// half-built renderer is destroyed here, and its destructor skips the buffers and target objects
// that were never made. The GL context must already be current.
std::unique_ptr<GlRenderer> GlRenderer::Create(engine::Engine& engine, engine::Vec2 drawableSize,
                                               const GlRendererOptions& options,
                                               std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(engine, options));
  if (!renderer->Init(drawableSize, error)) return nullptr;
  return renderer;
}

bool GlRenderer::Init(engine::Vec2 drawableSize, std::string& error) {
#ifndef __EMSCRIPTEN__
  // (A browser's WebGL 2 context is OpenGL ES 3.0 by definition: nothing to ask.)
  if (epoxy_gl_version() < 33) {
    // epoxy packs the version as ten times the major number plus the minor: 21 is reported as
    // "2.1" and falls short of 33.
    error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) +
            "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
#endif
  size_ = drawableSize;
  meshProgram_ = GlProgram::Build(kMeshVertex, kMeshFragment, error);
  if (!meshProgram_.valid()) return false;

  // Built-in shapes are uploaded without indices and without texture coordinates of their own.
  // DrawMeshes relies on this: a buffer that is not indexed gets the flat picture mapping.
  std::vector<GpuVertex> vertices;
  for (const MeshKind kind : kKinds) {
    vertices.clear();
    for (const MeshVertex& v : ShapeVertices(kind)) vertices.push_back({v.position, v.normal});
    FillMesh(meshes_[static_cast<std::size_t>(kind)], vertices, {});
  }
  glGenBuffers(1, &instanceVbo_);
  glBindVertexArray(0);

  // The window's sample count was fixed when its context was made, so it is only read here. A
  // count of 1 is stored as 0, the value that stands for no multisampling.
  if (options_.intoWindow) {
    GLint windowSamples = 0;
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    samples_ = windowSamples > 1 ? windowSamples : 0;
  }
  // The offscreen target is made now so that a size GL refuses, or one without area, fails the
  // setup instead of the first frame.
  if (!options_.intoWindow && !EnsureTarget(static_cast<int>(size_.x), static_cast<int>(size_.y))) {
    error = "cannot make the offscreen frame of " + std::to_string(static_cast<int>(size_.x)) +
            "x" + std::to_string(static_cast<int>(size_.y)) + " pixels";
    return false;
  }
  if (!uiPass_.Init(options_.fontPath, error)) return false;
  if (!worldPass_.Init(options_.fontPath, error)) return false;
  // Catches errors left by the setup calls above, which do not report failure themselves.
  if (const GLenum code = glGetError(); code != GL_NO_ERROR) {
    error = "OpenGL reported error " + std::to_string(code) + " while setting up";
    return false;
  }
  return true;
}

// Resetting the whole struct also clears `count` and `indexed`, so the buffer can be filled again
// or released twice without harm.
void GlRenderer::ReleaseMesh(MeshBuffer& buffer) {
  if (buffer.vbo) glDeleteBuffers(1, &buffer.vbo);
  if (buffer.ebo) glDeleteBuffers(1, &buffer.ebo);
  if (buffer.vao) glDeleteVertexArrays(1, &buffer.vao);
  buffer = {};
}

// Expects an empty buffer: new GL names overwrite the old ones, and `indexed` is only ever set to
// true here. Call ReleaseMesh first when refilling.
void GlRenderer::FillMesh(MeshBuffer& buffer, const std::vector<GpuVertex>& vertices,
                          const std::vector<std::uint32_t>& indices) {
  glGenVertexArrays(1, &buffer.vao);
  glGenBuffers(1, &buffer.vbo);
  glBindVertexArray(buffer.vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
               vertices.data(), GL_STATIC_DRAW);
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the vertex
  // buffer has to be bound before these run.
  const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offset));
  };
  attribute(0, 3, offsetof(GpuVertex, position));
  attribute(1, 3, offsetof(GpuVertex, normal));
  attribute(10, 2, offsetof(GpuVertex, uv));
  // The number of elements to draw: vertices for a plain mesh, replaced below by the number of
  // indices for an indexed one.
  buffer.count = static_cast<GLsizei>(vertices.size());
  if (!indices.empty()) {
    // The index buffer is part of the vertex array's state.
    glGenBuffers(1, &buffer.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    buffer.count = static_cast<GLsizei>(indices.size());
    buffer.indexed = true;
  }
  // Unbound so that a later index buffer binding does not change this vertex array.
  glBindVertexArray(0);
}

void GlRenderer::UploadCustomMeshes(const MeshLibrary& library) {
  // Nothing is uploaded while both version and size match the last upload; any change uploads the
  // whole library again.
  if (library.version() == customVersion_ && customMeshes_.size() == library.size()) return;
  customVersion_ = library.version();
  customMeshes_.resize(library.size());
  std::vector<GpuVertex> vertices;
  for (std::size_t i = 0; i < library.size(); ++i) {
    // Mesh ids start at 1 and the slots at 0: slot 0 holds MeshId 1. BufferOf subtracts the 1
    // again.
    const MeshData& data = *library.Get(MeshId{static_cast<std::uint32_t>(i + 1)});
    vertices.clear();
    for (std::size_t v = 0; v < data.positions.size(); ++v)
      vertices.push_back({data.positions[v], data.normals[v], data.uvs[v]});
    ReleaseMesh(customMeshes_[i]);
    FillMesh(customMeshes_[i], vertices, data.indices);
  }
}

// The GL context must still be current here, since every step deletes GL objects.
GlRenderer::~GlRenderer() {
  ReleaseTarget();
  for (MeshBuffer& buffer : meshes_) ReleaseMesh(buffer);
  for (MeshBuffer& buffer : customMeshes_) ReleaseMesh(buffer);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  pictures_.Release();
}

// Called every offscreen frame, so an existing target of the same size is kept. This also means
// that a plain target made as the fallback stays until the size changes, without trying
// multisampling again each frame.
bool GlRenderer::EnsureTarget(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (framebuffer_ && width == targetWidth_ && height == targetHeight_) return true;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // The request is capped by what GL offers: asking for 8 where the limit is 4 gives 4.
  const int samples = std::min(options_.samples, static_cast<int>(most));
  // Multisampled where the GL offers it; a target it will not complete is made plain.
  if (samples > 1 && MakeTarget(width, height, samples)) return true;
  return MakeTarget(width, height, 0);
}

// Replaces the current target. On failure everything made so far is released again, so the caller
// can try another sample count from a clean state.
bool GlRenderer::MakeTarget(int width, int height, int samples) {
  ReleaseTarget();
  // Colour and depth share this helper because a framebuffer is incomplete when its attachments
  // differ in sample count.
  const auto storage = [samples, width, height](GLenum format) {
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  };
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colorBuffer_);
  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  storage(GL_RGBA8);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  storage(GL_DEPTH_COMPONENT24);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Multisampled pixels cannot be read back with glReadPixels, so a second, single-sampled
  // framebuffer is made to hold the averaged picture.
  if (complete && samples > 1) {
    glGenFramebuffers(1, &resolveFramebuffer_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetError();  // a refused sample count is answered by the plain target
  if (!complete) {
    ReleaseTarget();
    return false;
  }
  samples_ = samples > 1 ? samples : 0;
  targetWidth_ = width;
  targetHeight_ = height;
  // The new buffers have no drawn content yet, so ReadFrame must refuse until Draw has finished
  // once.
  hasFrame_ = false;
  return true;
}

void GlRenderer::ReleaseTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  framebuffer_ = colorBuffer_ = depthBuffer_ = resolveFramebuffer_ = resolveColor_ = 0;
  samples_ = 0;
  targetWidth_ = targetHeight_ = 0;
  hasFrame_ = false;
}

// Draws one frame. It returns early when the drawable has no area or no target can be made; the
// frame is counted even then.
void GlRenderer::Draw() {
  ++frames_;
  const int width = static_cast<int>(size_.x);
  const int height = static_cast<int>(size_.y);
  if (options_.intoWindow) {
    if (width <= 0 || height <= 0) return;  // minimised: nothing to draw into
    // There is no offscreen target in this mode, but ReadFrame takes its size from these fields.
    targetWidth_ = width;
    targetHeight_ = height;
  } else if (!EnsureTarget(width, height)) {
    return;
  }

  // The list's pointers into the scene hold only until the scene changes, so it is gathered afresh
  // and used up within this call.
  GatherScene(engine_, size_, drawList_);
  PictureBook* book = engine_.FindObjectOfType<PictureBook>(/*includeInactive=*/true);
  // Stored before the passes because DrawMeshes looks its textures up through this field. It may
  // be null when the scene has no picture book.
  book_ = book;
  pictures_.BeginFrame();

  glBindFramebuffer(GL_FRAMEBUFFER, options_.intoWindow ? 0 : framebuffer_);
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask: with depth writes still off, the old depth values would survive
  // the clear and hide new meshes.
  glDepthMask(GL_TRUE);
  const Color& clear = options_.clearColor;
  glClearColor(Clamp01(clear.r), Clamp01(clear.g), Clamp01(clear.b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Alpha is blended so it stays 1 over the opaque clear: screenshots come out opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  // The order is what layers the frame: the UI is drawn last and so lands over the meshes and the
  // world pass.
  DrawMeshes();
  const WorldPass::Pictures pictures{pictures_, book_, textures_};
  worldPass_.Draw(engine_, size_, pictures);
  uiPass_.Draw(drawList_.ui, pictures_, book_, width, height);

  if (options_.intoWindow) {
    hasFrame_ = true;
    // Done only after the last pass, when this frame's picture lookups are over.
    if (book) pictures_.ReleaseUploadedPixels(*book);
    return;
  }
  // The framebuffer holding the finished picture: the target itself, or the resolve framebuffer
  // when the target is multisampled.
  GLuint finished = framebuffer_;
  if (resolveFramebuffer_) {
    // The samples of each pixel are averaged into the finished picture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    finished = resolveFramebuffer_;
  }
  // Copies the finished picture to the window one to one. The offscreen picture stays intact, so
  // ReadFrame can still read it afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finished);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hasFrame_ = true;
  if (book) pictures_.ReleaseUploadedPixels(*book);
}

// Draws nothing without a main camera. Depth testing, culling and the front-face setting are
// switched back at the end, because the passes that follow share the same GL state.
void GlRenderer::DrawMeshes() {
  const Camera* camera = Camera::MainOf(engine_);
  if (!camera || drawList_.meshes.empty()) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes are drawn from both sides: a quad seen from behind still shows (closed shapes cull
  // the faces their front hides, per run). The camera's projection is left-handed, which
  // turns the shapes' outward (anticlockwise) faces clockwise on the screen.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  meshProgram_.Use();
  glUniformMatrix4fv(meshProgram_.Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(camera->ViewProjectionMatrix()));
  const LightSettings& light = options_.light;
  // Normalising a zero vector would divide by zero, so a light without direction shines straight
  // down. A direction of (0, -2, 0) becomes (0, -1, 0), as the shader's dot product needs unit
  // length.
  const engine::Vec3 direction = glm::length(light.direction) > 0.0f
                                     ? glm::normalize(light.direction)
                                     : engine::Vec3(0.0f, -1.0f, 0.0f);
  glUniform3f(meshProgram_.Uniform("uLightDirection"), direction.x, direction.y, direction.z);
  glUniform3f(meshProgram_.Uniform("uLightColor"), light.color.r, light.color.g, light.color.b);
  glUniform3f(meshProgram_.Uniform("uAmbient"), light.ambient.r, light.ambient.g, light.ambient.b);
  const GLint textured = meshProgram_.Uniform("uTextured");
  const GLint uvScale = meshProgram_.Uniform("uUVScale");
  const GLint uvFront = meshProgram_.Uniform("uUVFront");
  const GLint uvMesh = meshProgram_.Uniform("uUVMesh");
  // The sampler reads texture unit 0, so that unit is made active for the glBindTexture calls in
  // the loop.
  glUniform1i(meshProgram_.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);

  // The game's meshes are uploaded before the instance buffer is bound for the frame.
  bool anyCustom = false;
  for (const MeshDraw& draw : drawList_.meshes) anyCustom |= draw.mesh == MeshKind::Custom;
  if (anyCustom)
    if (const RenderAssets* assets = RenderAssets::Find(engine_))
      UploadCustomMeshes(assets->meshes);
  // The lambda supplies each draw's texture; 0 means untextured, as for a draw without a material.
  instances_.Build(drawList_.meshes, [this](const MeshDraw& draw) -> std::uint32_t {
    return draw.material ? pictures_.Lookup(draw.material->mainTexture.name, book_) : 0;
  });
  const std::vector<MeshInstance>& instances = instances_.instances();
  // The early way out has to undo the state set above; culling is already off at this point.
  if (instances.empty()) {
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    return;
  }
  // One upload a frame; the buffer grows to the largest frame and is then only refilled.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Growing doubles the need: 1000 bytes against a capacity of 600 allocates 2000, and a later
  // frame of 1800 fits without a new allocation.
  const std::size_t bytes = instances.size() * sizeof(MeshInstance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

  // Blending is switched on at the first blended run and stays on for the rest of the loop. This
  // depends on the opaque runs coming first: an opaque run after a blended one would be blended
  // too and would write no depth.
  glDisable(GL_BLEND);
  bool blending = false;
  for (const MeshInstanceRun& run : instances_.runs()) {
    if (run.blended && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      // See-through surfaces are still tested against the opaque depth, but do not write their
      // own, so one does not cut away another drawn after it.
      glDepthMask(GL_FALSE);
    }
    if (run.cullBackFaces)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    const MeshBuffer& buffer = BufferOf(run);
    // The mapping uniforms below are set only for textured runs; without a texture the shader's
    // result does not depend on them.
    glUniform1i(textured, run.texture ? 1 : 0);
    if (run.texture) {
      glBindTexture(GL_TEXTURE_2D, run.texture);
      const UVMapping mapping = MappingOf(run.mesh);
      glUniform2f(uvScale, mapping.scale.x, mapping.scale.y);
      glUniform1i(uvFront, mapping.front);
      glUniform1i(uvMesh, buffer.indexed ? 1 : 0);
    }
    glBindVertexArray(buffer.vao);
    // Must follow the vertex array binding, because attribute pointers are stored in the vertex
    // array that is bound.
    PointInstancesAt(run.first);
    if (buffer.indexed)
      glDrawElementsInstanced(GL_TRIANGLES, buffer.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(run.count));
    else
      glDrawArraysInstanced(GL_TRIANGLES, 0, buffer.count, static_cast<GLsizei>(run.count));
  }
  // Later clears and draws count on depth writes being on again.
  if (blending) glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

// Finds the run's vertex buffer. An id beyond the uploaded meshes, or an invalid one, does not
// stop the frame: it falls through to the shape Init stored for Custom.
const GlRenderer::MeshBuffer& GlRenderer::BufferOf(const MeshInstanceRun& run) {
  if (run.mesh == MeshKind::Custom) {
    if (run.custom.valid() && run.custom.value <= customMeshes_.size())
      return customMeshes_[run.custom.value - 1];
    // Reported once per renderer, as the same missing mesh would otherwise fill the log on every
    // frame.
    if (!customMeshReported_) {
      customMeshReported_ = true;
      log::Error("a mesh renderer names a mesh the scene's library lacks: a box stands in");
    }
  }
  return meshes_[static_cast<std::size_t>(run.mesh)];
}

void GlRenderer::PointInstancesAt(std::size_t first) {
  // GL 3.3 has no base instance: the bound mesh's instance attributes are pointed at the
  // run's first instance instead (the instance buffer is bound to GL_ARRAY_BUFFER).
  constexpr GLsizei kStride = sizeof(MeshInstance);
  // Byte position of the run's first instance: a run starting at instance 3 begins three whole
  // MeshInstance sizes into the buffer.
  const std::size_t base = first * sizeof(MeshInstance);
  auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + offset));
    // A divisor of 1 moves the attribute on once per instance; with the default 0 it would advance
    // with every vertex.
    glVertexAttribDivisor(location, 1);
  };
  // Each column of the model matrix is four floats, so column 2 starts 32 bytes into the matrix.
  for (GLuint column = 0; column < 4; ++column)
    attribute(2 + column, 4, offsetof(MeshInstance, model) + column * 4 * sizeof(float));
  // The normal matrix's columns hold three used floats but lie four apart: column 1 starts at byte
  // 16, not 12. The step must match the layout of MeshInstance.
  for (GLuint column = 0; column < 3; ++column)
    attribute(6 + column, 3, offsetof(MeshInstance, normal) + column * 4 * sizeof(float));
  attribute(9, 4, offsetof(MeshInstance, color));
}

// Returns false and leaves `out` alone until a frame has been finished at the current target. In
// window mode it reads the back buffer, so it has to be called before the buffers are swapped,
// after which the content is undefined.
bool GlRenderer::ReadFrame(FrameImage& out) const {
  if (!hasFrame_) return false;
  const int width = targetWidth_;
  const int height = targetHeight_;
  std::vector<std::uint8_t> pixels(PixelCount(width, height) * 4);
  if (options_.intoWindow) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      resolveFramebuffer_ ? resolveFramebuffer_ : framebuffer_);
  }
  // Rows are packed without padding, matching the tightly sized pixel buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; a FrameImage's at the top.
  out.width = width;
  out.height = height;
  out.rgba.resize(pixels.size());
  // Rows are copied in reverse order: with a height of 3, output row 0 takes GL's row 2 and output
  // row 2 takes GL's row 0.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
                row,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  return true;
}

}  // namespace kx::render::gl
