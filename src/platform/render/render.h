// The render layer's front door: what the scene shows and how.
//
//   color.h, color_ops.h   RGBA colours, named colours, blending, hex codes
//   texture.h             textures by name, the registry of loaded pictures
//   material.h            shared materials and per-renderer instances, the material library
//   mesh_renderer.h       meshes (box, quad, note, cylinder, named) with a material
//   sprite_renderer.h     flat pictures in the scene
//   text_mesh.h           3D texts
//   particle_system.h     particle effects: clock, emission, material
//   blob_shadow.h         soft shadows on the ground under moving things
//   render_assets.h       the scene's named materials
//   renderer.h            the drawing system interface and the null renderer
// The camera is in camera.h; screen_fit.h fits the reference canvas into a window.
#pragma once

#include "platform/render/blob_shadow.h"
#include "platform/render/color.h"
#include "platform/render/color_ops.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/render/texture.h"
