// What a page's scripts may see of the running game: one JSON object, for the browser tests
// and the page's own figures, read between frames. It says what a player sees (cash, wallet
// level, which dialog and tab are open) and where a finger would tap to reach each idle note,
// each tab and the settings button and its dialog's close button, in screen pixels of the game
// (the canvas's drawable; a page divides by its pixel ratio). It changes nothing.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace kx::app {

nlohmann::ordered_json ProbeGame(engine::Engine& engine);

}  // namespace kx::app
