// What the world pass and the UI pass draw alike: quads tinted by their vertex colour and
// filled one of four ways, and the glyph atlas texture both keep.
//
// The fragment shader reads `vUV`, `vColor` and `vFill` from the pass's vertex shader:
//   vFill 0  the colour alone
//         1  a glyph: the colour with the atlas's coverage as opacity (uAtlas, unit 0)
//         2  a picture tinted by the colour (uPicture, unit 1)
//         3  a soft round disc across the quad (u, v 0..1)
// Fully clear fragments are discarded: blending them would cost the same as a visible one.
#pragma once

#include <cstdint>

#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/text_atlas.h"

namespace kx::render::gl {

extern const char* const kTintedQuadFragment;

// A texture for a glyph atlas (linear, edges clamped); upload with UploadAtlas.
GLuint MakeAtlasTexture();
// Uploads the atlas's pixels into `texture` when they changed since `uploadedVersion`.
void UploadAtlas(const TextAtlas& atlas, GLuint texture, std::uint64_t& uploadedVersion);

}  // namespace kx::render::gl
