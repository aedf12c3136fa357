// The font library behind SDL2_ttf is one for the whole process: every font opened shares it.
// Rendering with a font is that font's own business, but starting or stopping the library and
// opening or closing a font change what all fonts share, so they must never run on two threads
// at once (pictures are painted on a worker while the window's text atlas opens its font).
// Hold this lock around TTF_Init, TTF_Quit, TTF_OpenFont and TTF_CloseFont.
#pragma once

#include <mutex>

namespace kx::render::paint {

inline std::mutex& FontLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace kx::render::paint
