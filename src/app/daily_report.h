// The daily features' part of the run report: spins of the wheel (free, premium) with the
// prizes they paid, login days and online-time rewards claimed, missions completed and
// withdrawals, all counted in this run. Read from the scene before the quit path.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace kx::app {

nlohmann::ordered_json DailyJson(const engine::Engine& engine);
// The welcome-back offers of the run: seconds away, cash offered and collected, whether an
// advert doubled it (zeros when nothing was offered).
nlohmann::ordered_json WelcomeBackJson(const engine::Engine& engine);

}  // namespace kx::app
