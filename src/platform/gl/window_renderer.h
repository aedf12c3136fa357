// The window's renderer, for code above the platform: the GL back end behind the plain
// Renderer interface, so whoever opens a window sees no GL handle or GL header.
//
// Lifetime: as for the GL renderer itself (gl_renderer.h): create it with the window's GL
// context current, keep the context current while it draws, destroy it before the context.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/renderer.h"

namespace kx::render::gl {

// What the window shows where nothing is drawn.
inline constexpr Color kDefaultClearColor{0.12f, 0.13f, 0.16f, 1.0f};

// The renderer drawing `engine`'s scene into the current GL context at `drawableSize` pixels
// (the game's default light, clear colour and font), or nullptr with `error` filled when GL
// cannot draw (too old a context, shaders or buffers that cannot be made).
std::unique_ptr<Renderer> CreateWindowRenderer(engine::Engine& engine, engine::Vec2 drawableSize,
                                               std::string& error);
// The same drawing straight into the window's back buffer, for a window whose frames nobody
// reads after they are shown (a player's, with plain edges): no offscreen target to keep or copy
// each frame, and no multisampling.
// Its ReadFrame reads the back buffer, which holds the frame only until the window shows it.
std::unique_ptr<Renderer> CreateDirectWindowRenderer(engine::Engine& engine,
                                                     engine::Vec2 drawableSize, std::string& error);

// Waits until the GL has drawn everything asked of it so far (a frame's time measured whole,
// rasterising included). The window's GL context must be current.
void FinishDrawing();

}  // namespace kx::render::gl
