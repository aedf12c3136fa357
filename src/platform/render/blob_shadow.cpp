#include "platform/render/blob_shadow.h"

#include <algorithm>

namespace kx::render {

BlobShadowShape BlobShadowAt(const BlobShadow& shadow, float height) {
  // A little below the plane still counts as resting: a note's origin sits inside its body,
  // and a settling body sinks a hair into the floor.
  constexpr float kSink = 0.05f;
  if (height < -kSink || shadow.radius <= 0.0f || shadow.opacity <= 0.0f) return {};
  const float rise = shadow.fadeHeight > 0.0f ? std::clamp(height / shadow.fadeHeight, 0.0f, 1.0f)
                                              : (height > 0.0f ? 1.0f : 0.0f);
  if (rise >= 1.0f) return {};
  // Higher up the blob tightens to half its size while it fades out.
  return {shadow.radius * (1.0f - 0.5f * rise),
          std::clamp(shadow.opacity, 0.0f, 1.0f) * (1.0f - rise)};
}

}  // namespace kx::render
