/*
 * Holds the fragment shader for tinted quads and keeps a glyph atlas on the GPU. MakeAtlasTexture
 * creates the texture without storage; UploadAtlas gives it size and pixels, so it must run before
 * glyphs are drawn. Both need a current GL context.
 */
#include "platform/render/gl/tinted_quads.h"

#include <epoxy/gl.h>

namespace kx::render::gl {

// vFill arrives as a float, so the tests sit halfway between the kinds and run from the highest
// down.
const char* const kTintedQuadFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in float vFill;
uniform sampler2D uAtlas;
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
    colour.a *= texture(uAtlas, vUV).r;
  }
  if (colour.a < 0.004) discard;
  fragColor = colour;
}
)";

GLuint MakeAtlasTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // GL's default minifying filter expects mipmaps; with none uploaded the texture would be
  // incomplete.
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
  // Rows are tightly packed single bytes, while GL assumes rows aligned to 4 by default. This
  // setting and the texture binding stay in force after the call.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.pixels().data());
  uploadedVersion = atlas.version();
}

}  // namespace kx::render::gl
