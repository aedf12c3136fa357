// RunAside: work that need not hold up the caller, such as making sounds or pictures.
//
// On the desktop the work runs on a thread of its own and the caller goes on at once. A web
// page has one thread, so there the work runs at once, before RunAside returns. Either way the
// answer is a future that is ready once the work is done (get() rethrows what the work threw).
// The work runs in the caller's game context (platform/context/game_context.h), so it reads
// that game's folders and tables.
#pragma once

#include <functional>
#include <future>

#include "platform/context/game_context.h"

namespace kx::device {

inline std::future<void> RunAside(std::function<void()> work) {
#ifdef __EMSCRIPTEN__
  std::promise<void> done;
  work();
  done.set_value();
  return done.get_future();
#else
  return std::async(std::launch::async, [game = context::CurrentOrNull(), work = std::move(work)] {
    const context::Scope scope(game);
    work();
  });
#endif
}

}  // namespace kx::device
