/*
 * Turns asset folders into plain values through two entry points that share little more than the
 * file reader. One hands Configuration.json to the game's parser and copies out milestones, wallet
 * levels and note prices. The other compares the JSON files of two folders leaf by leaf,
 * flattening each document into a map from path to value. Nothing is kept between calls. A failed
 * read ends the first with an empty optional, but becomes a marker text in the second.
 */
#include "sim/authored.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/configuration.h"

namespace kx::sim {

namespace fs = std::filesystem;

namespace {

// In the order of the enum's values, since CodeOf indexes it by position; the bound of 6 there has
// to follow the table's length.
constexpr const char* kCurrencyCodes[] = {"USD", "JPY", "EUR", "GBP", "PHP", "KRW"};

// Enum values are counted from 1, so 1 gives USD and 6 gives KRW. A value outside the table comes
// back as its own number, 7 as "7".
std::string CodeOf(Kestrix::DollarType currency) {
  const int index = static_cast<int>(currency) - 1;
  return index >= 0 && index < 6 ? kCurrencyCodes[index] : std::to_string(index + 1);
}

// Binary mode keeps the bytes as stored. An empty file gives an empty string, which callers can
// tell from a file that would not open.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every leaf of a JSON value by its path.
void Flatten(const nlohmann::ordered_json& value, const std::string& path,
             std::map<std::string, std::string>& leaves) {
  if (value.is_object()) {
    for (const auto& [key, child] : value.items())
      Flatten(child, path.empty() ? key : path + "." + key, leaves);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      Flatten(value[i], path + "[" + std::to_string(i) + "]", leaves);
  } else {
    // The dumped text keeps the JSON type visible: the string "5" and the number 5 differ, while
    // 1.50 and 1.5 come out alike.
    leaves[path] = value.dump();
  }
}

// Paths in the order a person reads them: listMileStone[10] after listMileStone[9].
bool PathBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
      const std::string na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      // The longer run of digits counts as the larger number, so [9] sorts before [10] without a
      // conversion that could overflow.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // At least one path has run out here. A prefix sorts first, and equal paths give false, which
  // std::sort requires.
  return a.size() - i < b.size() - j;
}

}  // namespace

std::optional<AuthoredEconomy> ReadAuthoredEconomy(const fs::path& assets, std::string* error) {
  const std::optional<std::string> text = ReadFile(assets / "Configuration.json");
  if (!text) {
    if (error) *error = "cannot read " + (assets / "Configuration.json").string();
    return std::nullopt;
  }
  std::string why;
  const std::optional<Kestrix::Configuration> config = Kestrix::Configuration::Parse(*text, &why);
  if (!config) {
    if (error) *error = (assets / "Configuration.json").string() + ": " + why;
    return std::nullopt;
  }
  AuthoredEconomy economy;
  for (const Kestrix::Milestone& m : config->listMileStone)
    economy.milestones.push_back({m.goalMoney, CodeOf(m.unlockNote)});
  for (const Kestrix::WalletData& w : config->listWallet)
    economy.wallet.push_back({w.speed, w.cost});
  for (const Kestrix::NoteDatabase& table : config->listNotesData)
    for (const Kestrix::NoteData& note : table.listNoteUpgrade)
      economy.notes.push_back({CodeOf(table.currency), note.num, note.cost});
  economy.notesToCounter = config->NUMBER_TO_COUNTER;
  return economy;
}

std::vector<AuthoredDifference> DiffAssetFolders(const fs::path& first, const fs::path& second) {
  std::set<std::string> names;
  for (const fs::path& folder : {first, second}) {
    std::error_code ec;
    // With the error code, a folder that cannot be opened lists as empty, so the other folder's
    // files show up as one-sided. Subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        names.insert(entry.path().filename().string());
  }
  std::vector<AuthoredDifference> differences;
  for (const std::string& name : names) {
    const std::optional<std::string> a = ReadFile(first / name), b = ReadFile(second / name);
    if (!a || !b) {
      differences.push_back({name, "", a ? "present" : "(missing)", b ? "present" : "(missing)"});
      continue;
    }
    if (*a == *b) continue;
    // The last argument turns parse errors into a discarded value instead of an exception.
    const auto ja = nlohmann::ordered_json::parse(*a, nullptr, false);
    const auto jb = nlohmann::ordered_json::parse(*b, nullptr, false);
    if (ja.is_discarded() || jb.is_discarded()) {
      differences.push_back({name, "", "(text)", "(other text)"});
      continue;
    }
    std::map<std::string, std::string> la, lb;
    Flatten(ja, "", la);
    Flatten(jb, "", lb);
    // The union of both sides: all paths of the first, then those found only in the second, so no
    // path is listed twice.
    std::vector<std::string> paths;
    for (const auto& [path, value] : la) paths.push_back(path);
    for (const auto& [path, value] : lb)
      if (!la.count(path)) paths.push_back(path);
    std::sort(paths.begin(), paths.end(), PathBefore);
    for (const std::string& path : paths) {
      const auto ia = la.find(path), ib = lb.find(path);
      const std::string va = ia != la.end() ? ia->second : "(missing)";
      const std::string vb = ib != lb.end() ? ib->second : "(missing)";
      // Files that differ only in layout or key order add nothing. The marker cannot be mistaken
      // for a value, because dumped strings carry quotes.
      if (va != vb) differences.push_back({name, path, va, vb});
    }
  }
  return differences;
}

}  // namespace kx::sim
