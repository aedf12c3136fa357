/*
 * Turns the scene's see-through things into blended quads over the meshes. Draw refills list_ from
 * the engine, builds batch_ from it for the main camera, then sets the GL state around Submit,
 * which uploads the vertices and draws them run by run. Init has to succeed before the first Draw.
 */
#include "platform/gl/world_pass.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gl/tinted_quads.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"

namespace kx::render::gl {
namespace {

// World units through the camera.
constexpr QuadVertexShader kVertex{"uniform mat4 uViewProjection;",
                                   "uViewProjection * vec4(aPosition, 1.0)"};

// Pictures through the renderer's cache, with their shape from its registry.
class CachePictures final : public PictureSource {
 public:
  explicit CachePictures(const WorldPass::Pictures& pictures) : pictures_(pictures) {}
  WorldPicture Find(std::string_view name) override {
    WorldPicture found;
    found.texture = pictures_.cache.Lookup(name, pictures_.book);
    // Looked up after the cache, which records the picture in the registry. A 200 by 100 picture
    // gets aspect 2; an unknown one, or one of zero height, keeps WorldPicture's default.
    if (const TextureInfo* info = pictures_.registry.Find(name); info && info->height > 0)
      found.aspect = static_cast<float>(info->width) / static_cast<float>(info->height);
    return found;
  }

 private:
  const WorldPass::Pictures& pictures_;
};

}  // namespace

bool WorldPass::Init(const std::string& fontPath, std::string& error) {
  const QuadVertexLayout layout{sizeof(WorldVertex),      3,
                                offsetof(WorldVertex, x), offsetof(WorldVertex, u),
                                offsetof(WorldVertex, r), offsetof(WorldVertex, fill)};
  if (!gl_.Init(kVertex, layout, error)) return false;
  std::string fontError;
  // Not fatal: Init still returns true, and text layout adds no glyphs while the atlas is not
  // open.
  if (!atlas_.Open(fontPath, fontError)) log::Error("3D texts are not drawn: " + fontError);
  return true;
}

void WorldPass::Submit(const engine::Mat4& viewProjection) {
  // After the layout: the frame's new glyphs are in the atlas now.
  gl_.Begin(atlas_, batch_.vertices().data(), batch_.vertices().size());
  glUniformMatrix4fv(gl_.program().Uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  for (const WorldBatchRun& run : batch_.runs()) gl_.DrawRun(run.first, run.count, run.picture);
  gl_.End();
}

void WorldPass::Draw(const engine::Engine& engine, engine::Vec2 pixels, const Pictures& pictures) {
  GatherWorld(engine, list_);
  const Camera* camera = Camera::MainOf(engine);
  if (!camera) return;
  CachePictures source(pictures);
  batch_.Build(list_, WorldView::Of(*camera, pixels.y), atlas_, source);
  // Leaves before any GL state is touched, so there is nothing to restore.
  if (batch_.empty()) return;

  glEnable(GL_DEPTH_TEST);
  // Lets a quad at exactly a mesh's depth still show.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);  // see-through things hide nothing behind them
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  Submit(camera->ViewProjectionMatrix());
  glDisable(GL_BLEND);
  // glClear obeys the depth mask too, so leaving it off would keep a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace kx::render::gl
