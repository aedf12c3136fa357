/*
 * Loads five authored JSON resources in a fixed order, each through the same steps: read the text,
 * parse it into its record, run its rules, and turn a failure into one line headed by the file's
 * path. An empty string stands for success at every stage, and the chain relies on it: a resource
 * is looked at only while the message is still empty. The configuration waits in a local until the
 * last check has passed, so a failed run installs nothing.
 */
#include "app/authored_data_check.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <optional>
#include <string_view>
#include <vector>

#include "data/configuration.h"
#include "data/game_tables.h"
#include "data/load_save_data.h"
#include "online/leaderboard_name.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "store/ads_network_config.h"

namespace kx::app {
namespace {

// Serves the messages only: "login" becomes login.json under the assets folder, while reading goes
// by the bare resource name.
std::string PathOf(std::string_view resource) {
  return (storage::AssetsFolder() / (std::string(resource) + ".json")).string();
}

// Parses `text` into T, naming the field that does not read ("list.numVal: ...").
template <typename T>
std::optional<T> ParseNamed(const std::string& text, std::string& problem) {
  try {
    const auto json = nlohmann::ordered_json::parse(text);
    // An array or a bare number is valid JSON too, so it is turned away here, before from_json
    // looks for named fields.
    if (!json.is_object()) {
      problem = "the text is not one JSON object";
      return std::nullopt;
    }
    T value;
    from_json(json, value);
    return value;
  } catch (const nlohmann::json::exception& e) {
    // Broken syntax and a field that from_json refuses both arrive here, as long as they are
    // thrown as nlohmann exceptions.
    problem = json::ReasonOf(e);
    return std::nullopt;
  }
}

// Reads, parses and validates one resource; empty when sound.
template <typename T, typename Validate>
std::string CheckResource(std::string_view resource, bool namesAreRewards, Validate validate,
                          std::optional<T>* loaded = nullptr) {
  const std::optional<std::string> text = storage::ReadTextResource(resource);
  if (!text) return fmt::format("{}: the file is missing or cannot be read", PathOf(resource));
  std::string problem;
  // Reward names are replaced in the raw text, because the parse that follows must already see the
  // replacements.
  std::optional<T> value = ParseNamed<T>(
      namesAreRewards ? Kestrix::LoadSaveData::ReplaceRewardNames(*text) : *text, problem);
  if (!value) return fmt::format("{}: {}", PathOf(resource), problem);
  const std::vector<std::string> problems = validate(*value);
  if (!problems.empty()) return fmt::format("{}: {}", PathOf(resource), fmt::join(problems, "; "));
  // Handed over after validation, so the caller's optional stays empty on any failure.
  if (loaded) *loaded = std::move(value);
  return {};
}

// The two ids are tested independently, so with both empty the message names both.
std::vector<std::string> CheckAds(const VantorGamePackage::AdsNetworkConfig& ads) {
  std::vector<std::string> problems;
  if (ads.androidAdsConfig.appId.empty())
    problems.push_back("androidAdsConfig.appId is empty (no advert could ever load)");
  if (ads.androidAdsConfig.rewardedId.empty())
    problems.push_back("androidAdsConfig.rewardedId is empty (no rewarded advert could load)");
  return problems;
}

}  // namespace

std::string CheckAuthoredData() {
  std::optional<Kestrix::Configuration> configuration;
  std::string problem = CheckResource<Kestrix::Configuration>(
      "Configuration", false, [](const Kestrix::Configuration& c) { return c.Validate(); },
      &configuration);
  if (problem.empty())
    problem = CheckResource<Kestrix::LoginDatabase>("login", true, Kestrix::ValidateLoginTable);
  if (problem.empty())
    problem = CheckResource<Kestrix::SliceDatabase>("spin", true, Kestrix::ValidateSpinTable);
  if (problem.empty())
    problem = CheckResource<VantorGamePackage::AdsNetworkConfig>("ads_config", false, CheckAds);
  if (problem.empty())
    problem = CheckResource<LeaderboardName::NameWords>(
        "player_names", false, [](const LeaderboardName::NameWords& words) {
          // The word check answers a single string; wrapping it gives the list that CheckResource
          // expects, empty when sound.
          const std::string wrong = LeaderboardName::CheckNameWords(words);
          return wrong.empty() ? std::vector<std::string>{} : std::vector<std::string>{wrong};
        });
  if (problem.empty() && configuration) Kestrix::Configuration::Install(std::move(*configuration));
  return problem;
}

}  // namespace kx::app
