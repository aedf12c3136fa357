/*
 * Gathers one frame's UI draws into a single triangle list on the CPU, then paints it with
 * blending and no depth test, so later draws cover earlier ones. For each draw, Draw finds the
 * texture, calls Begin to continue or open a batch, and then lets the matching Add method append
 * vertices. Begin has to come first, because a new batch records the current vertex count as its
 * start. Batches store no end: each one runs to the start of the next, or to the end of the list.
 */
#include "platform/gl/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/tinted_quads.h"
#include "platform/log/log.h"

namespace kx::render::gl {
namespace {

// Drawable pixels, y down, to clip space.
constexpr QuadVertexShader kVertexShader{
    "uniform vec2 uScreen;",
    "vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0)"};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

bool UIPass::Init(const std::string& fontPath, std::string& error) {
  const QuadVertexLayout layout{sizeof(Vertex),      2,
                                offsetof(Vertex, x), offsetof(Vertex, u),
                                offsetof(Vertex, r), offsetof(Vertex, textured)};
  // Failing here returns before the font is opened, so no text measure is left installed.
  if (!gl_.Init(kVertexShader, layout, error)) return false;

  std::string fontError;
  if (atlas_.Open(fontPath, fontError)) {
    // The function captures this pass by pointer, so it must not outlive the pass; the destructor
    // takes it out again.
    ui::UIText::SetMeasure([this](const std::string& text, float fontSize) {
      // Reference units measured as pixels at the same size.
      const int size = std::max(1, static_cast<int>(std::lround(fontSize)));
      // The atlas measures at whole sizes, so the result is scaled back: 14.4 is measured at 14
      // and multiplied by 14.4 / 14, and 0.3 is measured at 1 and multiplied by 0.3.
      return atlas_.Measure(text, size) * (fontSize / static_cast<float>(size));
    });
  } else {
    // A missing font does not fail Init: images and particles can still be drawn.
    log::Error("texts are not drawn: " + fontError);
  }
  vertices_.reserve(4096);
  glyphQuads_.reserve(256);
  return true;
}

// An open atlas means Init installed the measure; left in place, it would call into a destroyed
// pass.
UIPass::~UIPass() {
  if (atlas_.isOpen()) ui::UIText::SetMeasure({});
}

void UIPass::AddQuad(const PixelRect& rect, const Color& color, float u0, float v0, float u1,
                     float v1, Fill fill) {
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  const float r = Clamp01(color.r), g = Clamp01(color.g), b = Clamp01(color.b),
              a = Clamp01(color.a), t = static_cast<float>(fill);
  const Vertex corners[4] = {{x0, y0, u0, v0, r, g, b, a, t},
                             {x1, y0, u1, v0, r, g, b, a, t},
                             {x1, y1, u1, v1, r, g, b, a, t},
                             {x0, y1, u0, v1, r, g, b, a, t}};
  // Two triangles share the diagonal from corner 0 to corner 2, written out as six vertices
  // because the list has no indices.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

// Adds a single vertex, so callers must add them in threes to keep the triangles behind them
// aligned.
void UIPass::AddPoint(const UIPoint& p, const Color& color, Fill fill) {
  vertices_.push_back({p.x, p.y, p.u, p.v, Clamp01(color.r), Clamp01(color.g), Clamp01(color.b),
                       Clamp01(color.a), static_cast<float>(fill)});
}

void UIPass::Begin(std::uint32_t picture, const UIDraw& draw) {
  // Clip rectangles count only when both sides are clipped; two unclipped draws match whatever
  // their rectangles hold.
  const auto sameClip = [&](const Batch& b) {
    return b.clipped == draw.clipped &&
           (!b.clipped || (b.clip.x == draw.clip.x && b.clip.y == draw.clip.y &&
                           b.clip.width == draw.clip.width && b.clip.height == draw.clip.height));
  };
  // Pictures 5, 0, 5 under one clip share a batch, while 5 then 7 needs two. A changed clip splits
  // even plain draws, as the scissor is set per batch.
  const bool clash = !batches_.empty() &&
                     ((picture && batches_.back().picture && batches_.back().picture != picture) ||
                      !sameClip(batches_.back()));
  // A batch opened without a picture takes the first one that joins it; its earlier plain or glyph
  // vertices do not sample it.
  if (batches_.empty() || clash)
    batches_.push_back({vertices_.size(), picture, draw.clipped, draw.clip});
  else if (picture)
    batches_.back().picture = picture;
}

void UIPass::AddImage(const UIDraw& draw, std::uint32_t texture, const PictureBook* book) {
  const Fill fill = texture ? Fill::Picture : Fill::Plain;
  const UVRect uv{draw.u0, draw.v0, draw.u1, draw.v1};
  // A radial fill takes precedence over slicing: the border is not looked at.
  if (draw.radial) {
    fan_.clear();
    RadialFan(draw.rect, uv, draw.radialFill, draw.anticlockwise, fan_);
    for (const UIPoint& p : fan_) AddPoint(p, draw.color, fill);
    return;
  }
  // The book is asked only for the picture's pixel size. A nonzero texture implies that
  // draw.sprite is set, because Draw looks one up only then.
  const Picture* picture = draw.sliced && texture && book ? book->Find(*draw.sprite) : nullptr;
  // Without a known size the image is stretched whole, which also keeps zero out of the divisions
  // below.
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    AddQuad(draw.rect, draw.color, uv.u0, uv.v0, uv.u1, uv.v1, fill);
    return;
  }
  const ui::SliceBorder& b = draw.border;
  const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
  // The border is held in picture pixels and needed in two measures. A left border of 16 with
  // borderPixels 2 on a picture 64 wide covers 32 pixels on screen and 0.25 of the picture's
  // width.
  const Insets screen{b.left * draw.borderPixels, b.top * draw.borderPixels,
                      b.right * draw.borderPixels, b.bottom * draw.borderPixels};
  const Insets inPicture{b.left / w, b.top / h, b.right / w, b.bottom / h};
  quads_.clear();
  SliceQuads(draw.rect, screen, uv, inPicture, quads_);
  for (const UIQuad& q : quads_)
    AddQuad(q.rect, draw.color, q.uv.u0, q.uv.v0, q.uv.u1, q.uv.v1, fill);
}

void UIPass::AddText(const UIDraw& draw) {
  glyphQuads_.clear();
  const TextStyle style{static_cast<int>(std::lround(draw.pixelSize)),
                        static_cast<int>(std::lround(draw.minPixelSize)), draw.text->wrap};
  atlas_.Layout(draw.text->text, style, draw.rect, draw.text->alignment, glyphQuads_);
  // Layout runs once per text; each copy only shifts the same glyph quads and changes their
  // colour.
  auto copies = [&](float dx, float dy, const Color& color) {
    for (const GlyphQuad& q : glyphQuads_) {
      const PixelRect at{q.rect.x + dx, q.rect.y + dy, q.rect.width, q.rect.height};
      AddQuad(at, color, q.u0, q.v0, q.u1, q.v1, Fill::Glyph);
    }
  };
  if (draw.effectColor.a > 0.0f) {
    switch (draw.text->effect) {
      case ui::TextEffect::Outline: {
        // Eight copies round the text: thick outlines stay closed at the corners of strokes.
        const float x = std::abs(draw.effectX), y = std::abs(draw.effectY);
        // The middle offset is left out because the text itself goes there last.
        for (const float dy : {-y, 0.0f, y})
          for (const float dx : {-x, 0.0f, x})
            if (dx != 0.0f || dy != 0.0f) copies(dx, dy, draw.effectColor);
        break;
      }
      // Unlike the outline, the shadow keeps the signs of its offsets, as they choose the side it
      // falls on.
      case ui::TextEffect::Shadow: copies(draw.effectX, draw.effectY, draw.effectColor); break;
      case ui::TextEffect::None: break;
    }
  }
  copies(0.0f, 0.0f, draw.color);
}

void UIPass::AddParticles(const UIDraw& draw, std::uint32_t texture, float aspect) {
  const ParticleSystem& system = *draw.particles;
  const Material* material = system.sharedMaterial().get();
  const Color tint = (material ? material->color : Color::White()) * draw.color;
  particles_.clear();
  // The emitter is not turned: its up is the screen's up.
  ComputeParticles(system.emission, ParticleClock::Of(system), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f),
                   particles_);
  const Fill fill = texture ? Fill::Picture : Fill::SoftDisc;
  // Particle offsets and sizes are in effect units; k turns them into pixels.
  const float k = draw.pixelsPerUnit;
  for (const Particle& p : particles_) {
    const Color color = p.color * tint;
    if (color.a <= 0.004f) continue;
    // The effect's y runs up, the screen's down; depth is not seen on the screen.
    const float cx = draw.emitter.x + p.offset.x * k, cy = draw.emitter.y - p.offset.y * k;
    // Half extents: size 0.5 at 100 pixels per unit with aspect 2 gives h = 25 and w = 50.
    const float h = p.size * k * 0.5f, w = h * aspect;
    const float c = std::cos(p.spin), s = std::sin(p.spin);
    // Half the quad's width and height as screen vectors, turned by the spin.
    const float ax = c * w, ay = -s * w, bx = s * h, by = c * h;
    const UIPoint corners[4] = {{cx - ax - bx, cy - ay - by, 0.0f, 0.0f},
                                {cx + ax - bx, cy + ay - by, 1.0f, 0.0f},
                                {cx + ax + bx, cy + ay + by, 1.0f, 1.0f},
                                {cx - ax + bx, cy - ay + by, 0.0f, 1.0f}};
    for (const int i : {0, 1, 2, 0, 2, 3}) AddPoint(corners[i], color, fill);
  }
}

void UIPass::Draw(const std::vector<UIDraw>& draws, GlTextureCache& pictures,
                  const PictureBook* book, int width, int height) {
  vertices_.clear();
  batches_.clear();
  for (const UIDraw& draw : draws) {
    if (draw.kind == UIDraw::Kind::Image) {
      const std::uint32_t texture = draw.sprite ? pictures.Lookup(*draw.sprite, book) : 0;
      Begin(texture, draw);
      AddImage(draw, texture, book);
    } else if (draw.kind == UIDraw::Kind::Particles) {
      const Material* material = draw.particles->sharedMaterial().get();
      const std::string* name =
          material && !material->mainTexture.empty() ? &material->mainTexture.name : nullptr;
      const std::uint32_t texture = name ? pictures.Lookup(*name, book) : 0;
      // A nonzero texture implies that name is set, so it can be dereferenced here.
      const Picture* picture = texture && book ? book->Find(*name) : nullptr;
      const float aspect =
          picture && picture->height > 0
              ? std::clamp(static_cast<float>(picture->width) / static_cast<float>(picture->height),
                           0.1f, 10.0f)
              : 1.0f;
      Begin(texture, draw);
      AddParticles(draw, texture, aspect);
    } else {
      // Glyphs pass 0 for the picture, so a text continues the current batch unless the clip
      // changes.
      Begin(0, draw);
      AddText(draw);
    }
  }
  if (vertices_.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // After layout: the frame's new glyphs are in the atlas now.
  gl_.Begin(atlas_, vertices_.data(), vertices_.size());
  glUniform2f(gl_.program().Uniform("uScreen"), static_cast<float>(width),
              static_cast<float>(height));
  for (std::size_t i = 0; i < batches_.size(); ++i) {
    const std::size_t first = batches_[i].first;
    const std::size_t end = i + 1 < batches_.size() ? batches_[i + 1].first : vertices_.size();
    // A draw may open a batch and add nothing, for example when its particles have all faded out.
    if (end == first) continue;
    const Batch& batch = batches_[i];
    if (batch.clipped) {
      // Scissor boxes count rows from the bottom and whole pixels.
      const int x0 = static_cast<int>(std::floor(batch.clip.x));
      // Edges round outwards so partly covered pixels stay visible: y 10.5 with height 20 gives
      // rows 10 to 31, which in a 720 pixel high target is a box starting at 689, 21 rows high.
      const int y0 = static_cast<int>(std::floor(batch.clip.y));
      const int x1 = static_cast<int>(std::ceil(batch.clip.x + batch.clip.width));
      const int y1 = static_cast<int>(std::ceil(batch.clip.y + batch.clip.height));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      // The scissor state persists between runs, so an unclipped run must switch off what an
      // earlier one set.
      glDisable(GL_SCISSOR_TEST);
    }
    gl_.DrawRun(first, end - first, batch.picture);
  }
  // A scissor left on would also limit later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  gl_.End();
  glDisable(GL_BLEND);
}

}  // namespace kx::render::gl
