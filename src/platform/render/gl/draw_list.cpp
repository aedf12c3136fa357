/*
 * Flattens a scene into a list of mesh draws and a list of UI draws in window pixels. GatherScene
 * empties the lists, gathers the meshes, then walks each enabled canvas from the lowest sort order
 * up, listing a parent's widgets before its children's. Opacity is multiplied down the tree on the
 * way, and what would be invisible is left out. The draws point into the scene's own components,
 * so they hold only while those objects live and stay unchanged in place.
 */
#include "platform/render/gl/draw_list.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;

void GatherMeshes(const engine::Engine& engine, DrawList& out) {
  engine.FindObjectsOfType(out.foundRenderers);
  for (const MeshRenderer* renderer : out.foundRenderers) {
    if (!renderer->IsDrawn()) continue;
    MeshDraw draw;
    draw.model = renderer->transform().localToWorld();
    draw.mesh = renderer->mesh;
    // A bare pointer: the draw does not keep the material alive. Without a material the draw keeps
    // its default colour.
    draw.material = renderer->sharedMaterial().get();
    if (draw.material) draw.color = draw.material->color;
    out.meshes.push_back(draw);
  }
}

PixelRect ToPixels(const ui::Rect& reference, const ScreenFit& fit) {
  // Reference y runs up, pixel y down: the rectangle's top edge is its max y.
  const Vec2 topLeft = fit.ReferenceToScreen({reference.min.x, reference.max().y});
  // Turning y over moves only the origin; width and height are just scaled.
  return {topLeft.x, topLeft.y, reference.size.x * fit.scale, reference.size.y * fit.scale};
}

// The part of an image's rectangle its fill shows, and the same part of its picture.
PixelRect Filled(PixelRect rect, const ui::UIImage& image, UIDraw& draw) {
  const float fill = image.fillAmount();
  switch (image.fillMethod) {
    case ui::FillMethod::Horizontal:
      if (image.fillReversed) {
        // The shift needs the full width, so it comes before the width is cut. Reversed at fill
        // 0.25, a rectangle at x 100 and 200 wide becomes x 250 and 50 wide, with u0 at 0.75.
        rect.x += rect.width * (1.0f - fill);
        draw.u0 = 1.0f - fill;
      } else {
        draw.u1 = fill;
      }
      rect.width *= fill;
      break;
    case ui::FillMethod::Vertical:
      if (!image.fillReversed) {  // from the bottom up
        rect.y += rect.height * (1.0f - fill);
        // v runs down from the picture's top, so trimming the top of the rectangle raises v0 by
        // the same share.
        draw.v0 = 1.0f - fill;
      } else {
        draw.v1 = fill;
      }
      rect.height *= fill;
      break;
    case ui::FillMethod::None:
    case ui::FillMethod::Radial360:  // drawn whole: the pie sweep is not drawn yet
      break;
  }
  return rect;
}

// The scale drawn on a text's box relative to its layout size (punch effects).
float DrawnScale(const GameObject& object, const ui::Rect& drawn) {
  const auto* rect = object.GetComponent<ui::UIRect>();
  if (!rect) return 1.0f;
  const float laidOut = rect->size().y;
  // A box laid out 50 high but drawn 60 high gives 1.2, which enlarges the glyphs with it. A
  // height of zero answers 1 instead of dividing by it.
  return laidOut > 0.0f ? drawn.size.y / laidOut : 1.0f;
}

// The image is listed before the text, so an object holding both has its text after its own
// background. Their colours' alpha affects only themselves; children get the alpha passed down by
// GatherTree.
void GatherWidgets(const GameObject& object, const ScreenFit& fit, float alpha, DrawList& out) {
  const ui::Rect reference = ui::WorldRectOf(object);
  if (const auto* image = object.GetComponent<ui::UIImage>(); image && image->enabled()) {
    UIDraw draw;
    draw.kind = UIDraw::Kind::Image;
    draw.rect = Filled(ToPixels(reference, fit), *image, draw);
    draw.color = image->color.WithAlpha(image->color.a * alpha);
    draw.sprite = &image->sprite;
    // A fill of 0 leaves no width or height and is dropped here.
    if (draw.color.a > 0.0f && draw.rect.width > 0.0f && draw.rect.height > 0.0f)
      out.ui.push_back(draw);
  }
  if (const auto* text = object.GetComponent<ui::UIText>();
      text && text->enabled() && !text->text.empty()) {
    UIDraw draw;
    draw.kind = UIDraw::Kind::Text;
    draw.rect = ToPixels(reference, fit);
    draw.color = text->color.WithAlpha(text->color.a * alpha);
    draw.text = text;
    draw.pixelSize = text->fontSize * fit.scale * DrawnScale(object, reference);
    if (draw.color.a > 0.0f && draw.pixelSize >= 1.0f) out.ui.push_back(draw);
  }
}

void GatherTree(const GameObject& object, const ScreenFit& fit, float alpha, DrawList& out) {
  GatherWidgets(object, fit, alpha, out);
  for (const GameObject* child : object.children()) {
    if (!child->activeInHierarchy()) continue;
    // GatherCanvases finds nested canvases by itself, so walking into one here would list it
    // twice. A disabled nested canvas is skipped here as well, which hides its whole branch.
    if (child->GetComponent<ui::Canvas>()) continue;  // a layer of its own, drawn in its turn
    float childAlpha = alpha;
    if (const auto* group = child->GetComponent<ui::UIGroup>(); group && group->enabled())
      childAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    // Group alphas multiply (0.5 inside 0.5 gives 0.25), so nothing under a clear group can show
    // again and the branch is skipped.
    if (childAlpha <= 0.0f) continue;
    GatherTree(*child, fit, childAlpha, out);
  }
}

void GatherCanvases(const engine::Engine& engine, Vec2 pixels, DrawList& out) {
  std::vector<ui::Canvas*>& canvases = out.foundCanvases;
  engine.FindObjectsOfType(canvases);
  std::erase_if(canvases, [](const ui::Canvas* c) { return !c->enabled(); });
  // Scene order breaks ties: the later canvas lies on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortOrder < b->sortOrder; });
  for (const ui::Canvas* canvas : canvases) {
    // GatherTree reads groups only from the children down, so the fading that applies to the
    // canvas object itself has to enter through this starting value.
    const float alpha = std::clamp(ui::GroupStateOf(canvas->gameObject()).alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) continue;
    GatherTree(canvas->gameObject(), canvas->FitTo(pixels), alpha, out);
  }
}

}  // namespace

void GatherScene(const engine::Engine& engine, engine::Vec2 pixels, DrawList& out) {
  // The gatherers append, so without this the draws of the previous call would stay in the lists.
  out.Clear();
  GatherMeshes(engine, out);
  GatherCanvases(engine, pixels, out);
}

}  // namespace kx::render::gl
