// The authored values a study's readings depend on, read from an asset folder: the milestones'
// goals and unlocks, the wallet's speeds and prices, every slot's denominations and prices;
// and, for a comparison, every authored value that differs between two asset folders.
//
// Files are read as text, never through the game's process-wide configuration, so the report
// can read two folders side by side. A folder or file that cannot be read answers nothing (and
// an error line), never a guess.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx::sim {

struct AuthoredEconomy {
  struct Milestone {
    std::int64_t goal = 0;  // lifetime cash
    std::string unlocks;    // currency code
  };
  struct WalletLevel {
    double speed = 0.0;  // notes per second
    double cost = 0.0;   // cash, from the level below
  };
  struct Denomination {
    std::string currency;
    std::int64_t num = 0;
    std::int64_t cost = 0;  // cash, from the denomination below
  };
  std::vector<Milestone> milestones;  // reaching milestone k means goal k-1 was met
  std::vector<WalletLevel> wallet;    // level 0 first
  std::vector<Denomination> notes;    // by currency, lowest first
  int notesToCounter = 0;
};

// The economy of `assets` (its Configuration.json); nothing and `error` filled when it cannot
// be read.
std::optional<AuthoredEconomy> ReadAuthoredEconomy(const std::filesystem::path& assets,
                                                   std::string* error);

struct AuthoredDifference {
  std::string file;           // "Configuration.json"
  std::string path;           // "listMileStone[3].goalMoney"; empty: the file as a whole
  std::string first, second;  // as written; "(missing)" where a side has none
};

// Every value that differs between the two folders' JSON files (files that are not plain JSON
// are compared as text, a difference naming the whole file). In file and path order.
std::vector<AuthoredDifference> DiffAssetFolders(const std::filesystem::path& first,
                                                 const std::filesystem::path& second);

}  // namespace kx::sim
