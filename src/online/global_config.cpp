/*
 * Turns the cross-promotion JSON into three parallel lists and keeps the result as one table held
 * by the current game context. Table() loads the resource on its first call, under a lock, and
 * hands the text to ParseCrossPromoteTable, which yields either a whole table or a reason for
 * refusing it. Ids and store addresses are read strictly, while a malformed part of a picture
 * recipe just keeps its default. SetTable takes the same lock, and a table set before the first
 * read keeps the file from being read.
 */
#include "online/global_config.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace {

using Json = nlohmann::json;

// Checks the three components before writing the first, so a colour with one bad entry keeps its
// whole default and not a mix. Components are clamped: [2, 0.5, -1] becomes 1, 0.5, 0.
void ReadColour(const Json& recipe, const char* key, float (&colour)[3]) {
  const auto found = recipe.find(key);
  if (found == recipe.end() || !found->is_array() || found->size() != 3) return;
  for (std::size_t i = 0; i < 3; ++i)
    if (!(*found)[i].is_number()) return;
  for (std::size_t i = 0; i < 3; ++i) colour[i] = std::clamp((*found)[i].get<float>(), 0.0f, 1.0f);
}

// A missing key and a value that is not text both come back as empty text, so the caller has one
// case to test.
std::string TextOf(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

PromotedGamePicture ReadPicture(const Json& game) {
  PromotedGamePicture picture;
  const auto found = game.find("picture");
  if (found == game.end() || !found->is_object()) return picture;
  picture.title = TextOf(*found, "title");
  picture.tagline = TextOf(*found, "tagline");
  picture.motif = TextOf(*found, "motif");
  ReadColour(*found, "sky", picture.sky);
  ReadColour(*found, "ground", picture.ground);
  ReadColour(*found, "accent", picture.accent);
  return picture;
}

// The game's (game_context.h), read from its assets on first use.
struct RunTables {
  std::mutex lock;
  std::optional<CrossPromoteTable> table;
};

std::mutex& TableLock() { return kx::context::Current().Get<RunTables>().lock; }

std::optional<CrossPromoteTable>& RunTable() {
  return kx::context::Current().Get<RunTables>().table;
}

}  // namespace

std::optional<CrossPromoteTable> ParseCrossPromoteTable(const std::string& text,
                                                        std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<CrossPromoteTable> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, text that does not parse gives a discarded value; that is not an
  // object either, so the next test catches both.
  const Json file = Json::parse(text, nullptr, false);
  if (!file.is_object()) return fail("not a JSON object");
  const auto games = file.find("games");
  if (games == file.end() || !games->is_array()) return fail("no list of \"games\"");
  CrossPromoteTable table;
  for (const Json& game : *games) {
    if (!game.is_object()) return fail("a game entry is not an object");
    std::string id = TextOf(game, "id");
    std::string url = TextOf(game, "store_url");
    if (id.empty() || url.empty()) return fail("a game entry lacks its \"id\" or \"store_url\"");
    // The three lists grow together in each pass, which keeps one index on the same game in each
    // of them.
    table.ListCrossPromoteGameId.push_back(std::move(id));
    table.ListCrossPromoteURLs.push_back(std::move(url));
    table.ListCrossPromotePictures.push_back(ReadPicture(game));
  }
  return table;
}

const CrossPromoteTable& GlobalConfig::Table() {
  // The painter may read it from its worker while the scene starts.
  std::lock_guard lock(TableLock());
  std::optional<CrossPromoteTable>& table = RunTable();
  if (!table) {
    // The empty table goes in before the read, so a missing or unusable file is reported once and
    // not tried again on later calls.
    table.emplace();
    if (const std::optional<std::string> text = kx::storage::ReadTextResource("cross_promotion")) {
      std::string error;
      if (std::optional<CrossPromoteTable> read = ParseCrossPromoteTable(*text, &error))
        table = std::move(*read);
      else
        kx::log::Error("cross_promotion.json cannot be used (" + error +
                       "): no other game is promoted");
    } else {
      kx::log::Error("cross_promotion.json not found: no other game is promoted");
    }
  }
  return *table;
}

void GlobalConfig::SetTable(CrossPromoteTable table) {
  std::lock_guard lock(TableLock());
  RunTable() = std::move(table);
}
