// The start gate for the game's own data: Configuration.json, login.json, spin.json,
// ads_config.json and player_names.json must load and keep their rules before anything runs on
// them.
//
// They ship with the game, so a broken one is a broken build, not a player's mistake: rather
// than a game that runs with zero cash a note (and logs the same error every frame), the run
// stops at once with one message naming the file and the field. On success the checked
// configuration becomes the run's (Configuration::Install), so the game plays exactly what
// was checked.
#pragma once

#include <string>

namespace kx::app {

// Checks the authored data in the current assets folder. Empty when all is sound; otherwise
// one line: "<file path>: <field>: <what is wrong>" (the rules a file breaks joined by "; ").
std::string CheckAuthoredData();

}  // namespace kx::app
