#include "platform/gl/draw_list.h"

#include <algorithm>

#include "platform/render/render_assets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/selectable.h"

namespace kx::render::gl {
namespace {

using engine::GameObject;
using engine::Vec2;

void GatherMeshes(const engine::Engine& engine, DrawList& out) {
  engine.FindObjectsOfType(out.foundRenderers);
  const MeshLibrary* library = nullptr;  // looked up at the first mesh of the game's
  bool lookedUp = false;
  for (const MeshRenderer* renderer : out.foundRenderers) {
    if (!renderer->IsDrawn()) continue;
    MeshDraw draw;
    draw.model = renderer->transform().localToWorld();
    draw.mesh = renderer->mesh;
    draw.closed = renderer->mesh != MeshKind::Quad;
    if (renderer->mesh == MeshKind::Custom) {
      if (!lookedUp) {
        const RenderAssets* assets = RenderAssets::Find(engine);
        library = assets ? &assets->meshes : nullptr;
        lookedUp = true;
      }
      draw.custom = renderer->customMesh;
      // One the library lacks is drawn as the stand-in box, which is closed.
      const MeshData* data = library ? library->Get(draw.custom) : nullptr;
      if (data) draw.closed = data->closed;
    }
    draw.material = renderer->sharedMaterial().get();
    if (draw.material) draw.color = draw.material->color;
    out.meshes.push_back(draw);
  }
}

PixelRect ToPixels(const ui::Rect& reference, const ScreenFit& fit) {
  // Reference y runs up, pixel y down: the rectangle's top edge is its max y.
  const Vec2 topLeft = fit.ReferenceToScreen({reference.min.x, reference.max().y});
  return {topLeft.x, topLeft.y, reference.size.x * fit.scale, reference.size.y * fit.scale};
}

// What the walk carries down a canvas tree: the fit, the groups' alpha, the drawing scale of
// pressed selectables above (pixels p drawn at p × scale + offset) and the masks' clip.
struct Context {
  ScreenFit fit;
  float alpha = 1.0f;
  float scale = 1.0f;
  Vec2 offset{0.0f};
  bool clipped = false;
  PixelRect clip;

  PixelRect Apply(const PixelRect& r) const {
    return {r.x * scale + offset.x, r.y * scale + offset.y, r.width * scale, r.height * scale};
  }
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of an image's rectangle a straight fill shows, and (simple images) the same part
// of its picture; a sliced image keeps its whole picture, laid out over the filled part.
PixelRect Filled(PixelRect rect, const ui::UIImage& image, UIDraw& draw) {
  const float fill = image.fillAmount();
  const bool crop = image.imageType == ui::ImageType::Simple;
  switch (image.fillMethod) {
    case ui::FillMethod::Horizontal:
      if (image.fillReversed) {
        rect.x += rect.width * (1.0f - fill);
        if (crop) draw.u0 = 1.0f - fill;
      } else if (crop) {
        draw.u1 = fill;
      }
      rect.width *= fill;
      break;
    case ui::FillMethod::Vertical:
      if (!image.fillReversed) {  // from the bottom up
        rect.y += rect.height * (1.0f - fill);
        if (crop) draw.v0 = 1.0f - fill;
      } else if (crop) {
        draw.v1 = fill;
      }
      rect.height *= fill;
      break;
    case ui::FillMethod::Radial360:
      draw.radial = true;
      draw.radialFill = fill;
      draw.anticlockwise = image.fillReversed;
      break;
    case ui::FillMethod::None: break;
  }
  return rect;
}

// The scale drawn on a text's box relative to its layout size (punch effects).
float DrawnScale(const GameObject& object, const ui::Rect& drawn) {
  const auto* rect = object.GetComponent<ui::UIRect>();
  if (!rect) return 1.0f;
  const float laidOut = rect->size().y;
  return laidOut > 0.0f ? drawn.size.y / laidOut : 1.0f;
}

// The tint of the selectable that names `image` its target graphic (on the image's object or
// above it, where buttons keep their pictures), or white.
Color TintOf(const GameObject& object, const ui::UIImage& image) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      const auto* selectable = dynamic_cast<const ui::UISelectable*>(c.get());
      if (selectable && selectable->enabled() && selectable->targetGraphic.get() == &image)
        return selectable->CurrentTint();
    }
    if (o->GetComponent<ui::Canvas>()) break;
  }
  return Color::White();
}

void GatherWidgets(const GameObject& object, const ui::Rect& reference, const Context& context,
                   DrawList& out) {
  const ScreenFit& fit = context.fit;
  const float alpha = context.alpha;
  if (const auto* image = object.GetComponent<ui::UIImage>(); image && image->enabled()) {
    UIDraw draw;
    draw.kind = UIDraw::Kind::Image;
    draw.rect = context.Apply(Filled(ToPixels(reference, fit), *image, draw));
    const Color color = image->color * TintOf(object, *image);
    draw.color = color.WithAlpha(color.a * alpha);
    draw.sprite = &image->sprite;
    if (image->imageType == ui::ImageType::Sliced) {
      draw.sliced = true;
      draw.border = image->border;
      // The border follows the rectangle's drawn scale (punches, pressed buttons) as well.
      const auto* rect = object.GetComponent<ui::UIRect>();
      const float laidOut = rect ? rect->size().y : 0.0f;
      const float drawn = laidOut > 0.0f ? reference.size.y / laidOut : 1.0f;
      draw.borderPixels = image->borderScale * fit.scale * drawn * context.scale;
    }
    draw.clipped = context.clipped;
    draw.clip = context.clip;
    if (draw.color.a > 0.0f && draw.rect.width > 0.0f && draw.rect.height > 0.0f &&
        !(draw.radial && draw.radialFill <= 0.0f))
      out.ui.push_back(draw);
  }
  if (const auto* text = object.GetComponent<ui::UIText>();
      text && text->enabled() && !text->text.empty()) {
    UIDraw draw;
    draw.kind = UIDraw::Kind::Text;
    draw.rect = context.Apply(ToPixels(reference, fit));
    draw.color = text->color.WithAlpha(text->color.a * alpha);
    draw.text = text;
    const float toPixels = fit.scale * DrawnScale(object, reference) * context.scale;
    draw.pixelSize = text->fontSize * toPixels;
    if (text->bestFit) draw.minPixelSize = std::max(1.0f, text->minFontSize * toPixels);
    if (text->effect != ui::TextEffect::None) {
      draw.effectColor = text->effectColor.WithAlpha(text->effectColor.a * alpha);
      draw.effectX = text->effectDistance.x * toPixels;
      draw.effectY = -text->effectDistance.y * toPixels;  // reference y runs up
    }
    draw.clipped = context.clipped;
    draw.clip = context.clip;
    if (draw.color.a > 0.0f && draw.pixelSize >= 1.0f) out.ui.push_back(draw);
  }
}

// The context for `object`'s own widgets and subtree: its mask and its press scale join in.
Context Enter(const GameObject& object, const ui::Rect& reference, Context context) {
  const ui::UISelectable* pressed = nullptr;
  for (const auto& c : object.components()) {
    const auto* selectable = dynamic_cast<const ui::UISelectable*>(c.get());
    if (selectable && selectable->enabled() && selectable->pressedScale != 1.0f &&
        selectable->IsInteractable() && selectable->isPressed())
      pressed = selectable;
  }
  if (pressed) {
    // About the centre as the walk so far draws it: p → c + (p − c) k, then what is above.
    const PixelRect raw = ToPixels(reference, context.fit);
    const Vec2 centre{raw.x + raw.width * 0.5f, raw.y + raw.height * 0.5f};
    const float k = std::max(pressed->pressedScale, 0.0f);
    context.offset = centre * (1.0f - k) * context.scale + context.offset;
    context.scale *= k;
  }
  if (const auto* mask = object.GetComponent<ui::UIRectMask>(); mask && mask->enabled()) {
    const PixelRect own = context.Apply(ToPixels(reference, context.fit));
    context.clip = context.clipped ? Intersect(context.clip, own) : own;
    context.clipped = true;
  }
  return context;
}

void GatherTree(const GameObject& object, const Context& parent, DrawList& out) {
  const ui::Rect reference = ui::WorldRectOf(object);
  const Context context = Enter(object, reference, parent);
  if (context.clipped && (context.clip.width <= 0.0f || context.clip.height <= 0.0f)) return;
  GatherWidgets(object, reference, context, out);
  for (const GameObject* child : object.children()) {
    if (!child->activeInHierarchy()) continue;
    if (child->GetComponent<ui::Canvas>()) continue;  // a layer of its own, drawn in its turn
    Context childContext = context;
    if (const auto* group = child->GetComponent<ui::UIGroup>(); group && group->enabled())
      childContext.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    if (childContext.alpha <= 0.0f) continue;
    GatherTree(*child, childContext, out);
  }
}

// The playing effects placed under a canvas, each with the nearest canvas above it.
void FindCanvasEffects(const engine::Engine& engine, DrawList& out) {
  out.canvasEffects.clear();
  engine.FindObjectsOfType(out.foundParticles);
  for (const ParticleSystem* system : out.foundParticles) {
    if (!system->enabled() || !(system->isPlaying() || system->isPaused())) continue;
    if (const auto* canvas = system->gameObject().GetComponentInParent<ui::Canvas>())
      out.canvasEffects.push_back({canvas, system});
  }
}

void GatherEffects(const ui::Canvas& canvas, const ScreenFit& fit, DrawList& out) {
  for (const DrawList::CanvasEffect& found : out.canvasEffects) {
    if (found.canvas != &canvas) continue;
    const GameObject& object = found.effect->gameObject();
    // The groups from the effect up to the scene's root, the canvas's among them.
    const float alpha = std::clamp(ui::GroupStateOf(object).alpha, 0.0f, 1.0f);
    if (alpha <= 0.0f) continue;
    UIDraw draw;
    draw.kind = UIDraw::Kind::Particles;
    draw.color = Color::White().WithAlpha(alpha);
    draw.particles = found.effect;
    draw.emitter = fit.ReferenceToScreen(ui::WorldRectOf(object).center());
    draw.pixelsPerUnit = kReferenceUnitsPerWorldUnit * fit.scale;
    out.ui.push_back(draw);
  }
}

void GatherCanvases(const engine::Engine& engine, Vec2 pixels, DrawList& out) {
  FindCanvasEffects(engine, out);
  std::vector<ui::Canvas*>& canvases = out.foundCanvases;
  engine.FindObjectsOfType(canvases);
  std::erase_if(canvases, [](const ui::Canvas* c) { return !c->enabled(); });
  // Scene order breaks ties: the later canvas lies on top.
  std::stable_sort(canvases.begin(), canvases.end(), [](const ui::Canvas* a, const ui::Canvas* b) {
    return a->sortOrder < b->sortOrder;
  });
  for (const ui::Canvas* canvas : canvases) {
    Context context;
    context.alpha = std::clamp(ui::GroupStateOf(canvas->gameObject()).alpha, 0.0f, 1.0f);
    if (context.alpha <= 0.0f) continue;
    context.fit = canvas->FitTo(pixels);
    GatherTree(canvas->gameObject(), context, out);
    GatherEffects(*canvas, context.fit, out);
  }
}

}  // namespace

void GatherScene(const engine::Engine& engine, engine::Vec2 pixels, DrawList& out) {
  out.Clear();
  GatherMeshes(engine, out);
  GatherCanvases(engine, pixels, out);
}

}  // namespace kx::render::gl
