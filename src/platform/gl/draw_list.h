// DrawList: what one frame shows, gathered from the scene before any GL call.
//
// GatherScene walks the engine once per frame and fills a DrawList the GL renderer then
// draws: the mesh renderers that are drawn (their world matrix, mesh and material; whether a
// mesh of the game's is closed comes from the scene's mesh library), and the UI of
// every canvas in drawing order (back to front: canvases by sort order, then scene order;
// inside a canvas parents before children), laid out in drawable pixels with the origin at
// the top left. Reading only: nothing in the scene changes. Plain data with no GL, so the
// walk is tested headless.
//
// The UI as drawn: colours carry the groups' alpha and, on a selectable's target graphic,
// its tint; a pressed selectable's subtree is scaled about its centre by its pressedScale;
// under a UIRectMask every draw carries the mask's rectangle (nested masks: the overlap) as
// its clip.
//
// Particle effects placed on UI objects (a dialog's confetti) are drawn with their canvas:
// each playing (or paused) effect comes right after the widgets of the nearest canvas above
// it, so a canvas sorted higher (an advert card over the dialogs) covers it. Its emitter is
// the middle of its object's rectangle, one world unit drawn as kReferenceUnitsPerWorldUnit
// reference units of its canvas; its colour carries its groups' alpha. Masks do not clip it.
//
// Pointers in a DrawList (materials, texts) are valid until the scene next changes; use the
// list in the frame it was gathered in.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kx::render::gl {

// How large a UI effect's world units are drawn: reference units of its canvas per unit.
inline constexpr float kReferenceUnitsPerWorldUnit = 160.0f;

struct MeshDraw {
  engine::Mat4 model{1.0f};
  MeshKind mesh = MeshKind::Box;
  MeshId custom;                       // with MeshKind::Custom: the scene's mesh
  bool closed = true;                  // no face seen from behind (all but the quad)
  Color color;                         // the material's colour, white without one
  const Material* material = nullptr;  // nullptr: none assigned
};

// A rectangle in drawable pixels: `x`, `y` its top-left corner, y going down.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

struct UIDraw {
  enum class Kind { Image, Text, Particles };
  Kind kind = Kind::Image;
  PixelRect rect;  // images: the part drawn (after a straight fill); texts: the layout box
  Color color;     // with the groups' alpha and a selectable's tint applied (effects: the alpha)
  bool clipped = false;
  PixelRect clip;  // when clipped: nothing is drawn outside it
  // Images
  const std::string* sprite = nullptr;  // picture name; empty: a plain rectangle
  // The part of the picture shown (after fill), 0..1 from its top-left corner.
  float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  bool sliced = false;        // nine-slice over `rect`, the whole picture
  ui::SliceBorder border;     // sliced: picture pixels
  float borderPixels = 1.0f;  // sliced: drawable pixels per picture pixel of the border
  bool radial = false;        // a pie over `rect` of `radialFill` of a turn
  float radialFill = 1.0f;
  bool anticlockwise = false;
  // Texts
  const ui::UIText* text = nullptr;
  float pixelSize = 0.0f;     // font size in drawable pixels
  float minPixelSize = 0.0f;  // best fit's smallest size; 0: no best fit
  Color effectColor;          // outline or shadow, the groups' alpha applied
  float effectX = 0.0f;       // effect distance in drawable pixels, x right
  float effectY = 0.0f;       // and y down
  // Particle effects
  const ParticleSystem* particles = nullptr;
  engine::Vec2 emitter{0.0f};  // drawable pixels
  float pixelsPerUnit = 1.0f;  // drawable pixels per world unit of the effect
};

struct DrawList {
  std::vector<MeshDraw> meshes;
  std::vector<UIDraw> ui;
  // The walk's own lists, kept between frames so gathering does not allocate once warm.
  std::vector<MeshRenderer*> foundRenderers;
  std::vector<ui::Canvas*> foundCanvases;
  std::vector<ParticleSystem*> foundParticles;
  struct CanvasEffect {
    const ui::Canvas* canvas = nullptr;
    const ParticleSystem* effect = nullptr;
  };
  std::vector<CanvasEffect> canvasEffects;

  void Clear() {
    meshes.clear();
    ui.clear();
  }
};

// Fills `out` (cleared first) with what `engine`'s scene shows in a drawable of `pixels`.
void GatherScene(const engine::Engine& engine, engine::Vec2 pixels, DrawList& out);

}  // namespace kx::render::gl
