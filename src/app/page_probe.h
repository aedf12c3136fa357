// What a page's scripts may see of the running game: one JSON object, for the browser tests
// and the page's own figures, read between frames. It says whether the player's record has
// loaded, what a player sees (cash, wallet level, rubies, which dialog and tab are open) and
// where a finger would tap to reach each idle note, each tab, the settings button and its
// dialog's close button, the ruby count that opens the shop, each pack's buy button in sight
// ("packs", by the pack's number) and the purchase sheet's confirm button, in screen pixels of
// the game (the canvas's drawable; a page divides by its pixel ratio). It changes nothing.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace kx::app {

nlohmann::ordered_json ProbeGame(engine::Engine& engine);

}  // namespace kx::app
