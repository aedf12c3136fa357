/*
 * Decides the name a player is shown under and sends the local player's name to the server. A
 * chosen name lives in the settings store; without a valid one, a name is built from two word
 * lists by hashing a seed, so the same seed and lists give the same name. ChooseName raises a
 * revision counter, which lets the leaderboard page notice a change without being called.
 * LeaderboardNameSync sends from its frame step, one request at a time and only while logged in.
 */
#include "online/leaderboard_name.h"

#include "online/playfab_service_manager.h"
#include "platform/codec/utf8.h"
#include "platform/log/log.h"
#include "platform/sdk/device_info.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"

namespace LeaderboardName {
namespace {

std::uint64_t gRevision = 0;

// FNV-1a: the same number for the same text on every machine and compiler (std::hash is
// neither), so an install's name never changes under it.
std::uint64_t StableHash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    // The cast keeps bytes above 127 from being sign-extended, which would make the hash depend on
    // whether char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

const NameWords& BuiltInWords() {
  static const NameWords words{{"Lucky", "Swift", "Golden", "Shiny", "Brave", "Jolly"},
                               {"Wallet", "Banknote", "Coin", "Slot", "Vault", "Counter"}};
  return words;
}

// Returns empty text for a usable list, otherwise the first problem found.
std::string CheckList(const std::vector<std::string>& list, const char* field) {
  if (list.empty()) return std::string(field) + ": the list is empty";
  for (const std::string& word : list) {
    const auto count = kx::codec::CodePointCount(word);
    // When the count fails, `clean` starts false: the loop is skipped and the test below stops
    // before it reads `*count`.
    bool clean = count.has_value();
    for (std::size_t at = 0; clean && at < word.size();) {
      const auto cp = kx::codec::CodePointAt(word, at);
      clean = cp->value != U' ' && kx::codec::IsDisplayNameCharacter(cp->value);
      at += cp->length;
    }
    if (!clean || *count < 1 || *count > kMaxWordCharacters)
      return std::string(field) + ": \"" + word + "\" must be one word of 1 to " +
             std::to_string(kMaxWordCharacters) + " characters";
  }
  return {};
}

}  // namespace

std::string CheckNameWords(const NameWords& words) {
  // Both lists are checked even if the first fails, so one log line can name both problems.
  std::string problem = CheckList(words.adjectives, "adjectives");
  if (const std::string nouns = CheckList(words.nouns, "nouns"); !nouns.empty())
    problem += (problem.empty() ? "" : "; ") + nouns;
  return problem;
}

const NameWords& AuthoredWords() {
  // Initialised once, so the file is read and a problem logged on the first call only; later calls
  // return the same words.
  static const NameWords words = [] {
    const std::optional<std::string> text = kx::storage::ReadTextResource("player_names");
    std::optional<NameWords> read;
    if (text) read = kx::json::ParseRecord<NameWords>(*text);
    if (!read) {
      kx::log::Error("Table player_names.json is missing or does not parse; built-in names");
      return BuiltInWords();
    }
    if (const std::string problem = CheckNameWords(*read); !problem.empty()) {
      kx::log::Error("Table player_names.json: " + problem + "; built-in names");
      return BuiltInWords();
    }
    return *read;
  }();
  return words;
}

std::string MadeName(const NameWords& words, std::string_view seed) {
  // One bad list replaces both with the built-in words. The check also rules out empty lists,
  // which would make the remainders below divide by zero.
  const NameWords& use = CheckNameWords(words).empty() ? words : BuiltInWords();
  std::uint64_t h = StableHash(seed);
  const std::string& adjective = use.adjectives[h % use.adjectives.size()];
  // Dividing drops the part of the hash already used, so the next pick depends on the rest. With
  // the built-in lists of 6 and h = 1000: 1000 % 6 = 4 gives "Brave", 166 % 6 = 4 gives "Vault",
  // and 1 + 27 % 99 = 28, hence "Brave Vault 28".
  h /= use.adjectives.size();
  const std::string& noun = use.nouns[h % use.nouns.size()];
  h /= use.nouns.size();
  return adjective + " " + noun + " " + std::to_string(1 + h % 99);
}

std::string PlayerName() {
  // The stored name is checked again on reading; an empty one or one that fails the rule falls
  // through to a made name.
  const std::string chosen = kx::storage::Settings().GetString(kSettingsKey);
  if (const auto check = kx::codec::CheckDisplayName(chosen); !chosen.empty() && check.Ok())
    return check.name;
  // Seeded by a hash of the install id: the name shows nothing of the id itself.
  return MadeName(AuthoredWords(), "player-name:" + kx::device::DeviceUniqueIdentifier());
}

kx::codec::DisplayNameCheck ChooseName(std::string_view text) {
  kx::codec::DisplayNameCheck check = kx::codec::CheckDisplayName(text);
  if (!check.Ok()) return check;
  kx::storage::SettingsStore& settings = kx::storage::Settings();
  if (settings.GetString(kSettingsKey) != check.name) {
    settings.SetString(kSettingsKey, check.name);
    settings.Flush();
    kx::log::Info("Player name set to \"" + check.name + "\"");
  }
  // Raised even if the stored name was already the same, so the page still rebuilds.
  ++gRevision;
  return check;
}

std::uint64_t Revision() { return gRevision; }

std::string ShownName(const std::string& displayName, const std::string& playerId) {
  if (const auto check = kx::codec::CheckDisplayName(displayName); check.Ok()) return check.name;
  return MadeName(AuthoredWords(), "player-id:" + playerId);
}

void LeaderboardNameSync::OnFrame() {
  using PlayfabService::PlayfabServiceManager;
  if (!PlayfabServiceManager::Run().IsLoggedIn || inFlight_ || Synced()) return;
  const double now = engine().time().unscaledTime;
  if (now < retryAt_) return;
  // Taken at sending time, so a name chosen while the request runs is not recorded as the one
  // sent.
  const std::uint64_t revision = Revision();
  inFlight_ = true;
  // The answer may come after the component is gone; the callback then finds a null Ref and
  // leaves.
  kx::engine::Ref<LeaderboardNameSync> self = this;
  PlayfabServiceManager::UpdateDisplayName(PlayerName(), [self, revision](int status) {
    LeaderboardNameSync* sync = self.get();
    if (!sync) return;
    sync->inFlight_ = false;
    // A name the server refuses is not sent again until it changes; one it did not hear is.
    if (status == 200 || status == 400) {
      // The player's own rows show the name this device holds already: no new download.
      sync->synced_ = true;
      sync->syncedRevision_ = revision;
      return;
    }
    // Measured in unscaled time, as is the test above, so slowing or pausing game time does not
    // stretch the wait.
    sync->retryAt_ = sync->engine().time().unscaledTime + kRetrySeconds;
  });
}

}  // namespace LeaderboardName
