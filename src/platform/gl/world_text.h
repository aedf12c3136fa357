// 3D texts laid out in their object's plane: glyphs from a TextAtlas placed in world units.
//
// Convention: a TextMesh lies in its object's local XY plane and reads from the -Z side (the
// side the built-in quad faces): +X runs along the line, +Y up the lines. The scene's flat
// labels (rotated 90° about X) therefore lie on the floor and read from the camera above.
// One line is `characterSize` world units tall (the font's line height); lines are
// `lineSpacing` line heights apart. The anchor (the object's origin) is the line's start,
// middle or end by the alignment, and the middle of the whole block of lines vertically.
//
// The glyphs are rasterised at a pixel size close to the size the text is seen at, from a
// short ladder of sizes so a text that grows in an animation reuses a few sizes of glyphs.
// No GL here; the atlas works headless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/text_atlas.h"
#include "platform/render/text_mesh.h"

namespace kx::render::gl {

// One glyph in the text's plane: corners in world units (x right, y up, origin at the anchor)
// and its part of the atlas (0..1, v down from the glyph's top).
struct WorldGlyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0,y0 bottom left; x1,y1 top right
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // u0,v0 at the top left
};

// The atlas pixel size for a text whose line is seen `linePixels` tall: the smallest size of
// the ladder at least that tall (at most the ladder's top), never below its first step.
int TextPixelSizeFor(float linePixels);

class WorldTextLayout {
 public:
  // Appends the glyphs of `text` (UTF-8; lines break at '\n' only). Nothing when the atlas
  // has no font or the size is not positive.
  void Layout(TextAtlas& atlas, std::string_view text, int pixelSize, float characterSize,
              float lineSpacing, TextAlignment alignment, std::vector<WorldGlyph>& out);

 private:
  std::u32string decoded_;  // reused, so laying out a frame's texts does not allocate
};

}  // namespace kx::render::gl
