// The player's name on the ranking: the name the player chose, or a friendly one made for
// them, kept in the settings store and told to the backend so other players see it.
//
// The made name is an adjective, a money-floor noun and a number from 1 to 99 ("Lucky Wallet
// 42"), picked from the authored words of "player_names.json" (assets/) by a hash of the
// install id: the same install keeps the same name, run after run, online or not. Each word
// has 1 to kMaxWordCharacters letters, so every made name keeps the display-name rule
// (platform/codec/display_name.h).
//
// A chosen name (ChooseName, checked by the same rule the server uses) is stored under
// kSettingsKey and flushed at once; from then on it is the player's name. Nothing is lost
// offline: LeaderboardNameSync, on the backend's object, tells the server the player's name
// after every login and after every change, and tries again every kRetrySeconds while the
// server does not answer (no error dialog: the ranking shows the name locally meanwhile).
//
// Rows of other players show their display name; a player who never set one (an account of
// an older game) gets a made name from their player id, never the id itself.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec/display_name.h"
#include "platform/engine/engine.h"
#include "platform/storage/json_record.h"

namespace LeaderboardName {

inline constexpr std::string_view kSettingsKey = "PlayerName";
inline constexpr std::size_t kMaxWordCharacters = 10;

struct NameWords {
  std::vector<std::string> adjectives;
  std::vector<std::string> nouns;
};
KX_JSON_RECORD(NameWords, adjectives, nouns)

// What is wrong with a table of words ("" when nothing): both lists filled, each word 1 to
// kMaxWordCharacters characters with no space or control character.
std::string CheckNameWords(const NameWords& words);
// The authored words, read once; the built-in ones (with an error line) when the table is
// missing or breaks its rules.
const NameWords& AuthoredWords();
// "Adjective Noun N" for `seed`, the same for the same seed on every machine.
std::string MadeName(const NameWords& words, std::string_view seed);

// The player's name: the chosen one, else the one made from the install id.
std::string PlayerName();
// Checks `text` by the display-name rule; when accepted stores the trimmed name as the
// player's (flushed) and counts a change. The answer says what was stored, or why not.
kx::codec::DisplayNameCheck ChooseName(std::string_view text);
// Goes up at every accepted change (so screens and the sync know when to look again).
std::uint64_t Revision();
// What a ranking row shows for a player: their display name, or a name made from their id.
std::string ShownName(const std::string& displayName, const std::string& playerId);

// Tells the backend the player's name (see above). Lives beside the backend's manager.
class LeaderboardNameSync : public kx::engine::Component {
 public:
  static constexpr double kRetrySeconds = 15.0;  // real seconds between tries

  // Whether the server holds the player's current name (as far as this run knows).
  bool Synced() const { return synced_ && syncedRevision_ == Revision(); }

 protected:
  void OnFrame() override;

 private:
  bool inFlight_ = false;
  bool synced_ = false;
  std::uint64_t syncedRevision_ = 0;
  double retryAt_ = 0.0;  // unscaled engine time
};

}  // namespace LeaderboardName
