// The users table's columns as the store reads them, shared by the player's own calls and the
// operator's tools, and the profile fields every answer about an account shows.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "game_store.h"
#include "row_columns.h"
#include "sql.h"

namespace kxs {

inline constexpr std::array<Column<Account>, 10> kAccountRow{{
    {"id", &Account::id},
    {"username", &Account::username},
    {"display_name", &Account::displayName},
    {"avatar_url", &Account::avatarUrl},
    {"lang_tag", &Account::langTag},
    {"location", &Account::location},
    {"timezone", &Account::timezone},
    {"metadata", &Account::metadata},
    {"create_ms", &Account::createMs},
    {"update_ms", &Account::updateMs},
}};

inline const std::string kAccountColumns = ColumnList(kAccountRow);

// The account of a row of kAccountColumns.
inline Account AccountFrom(const SqlRow& r) {
  Account a;
  ReadColumns(r, kAccountRow, a);
  return a;
}

// The profile as the player and the operator see it: id, names, language, place, metadata.
inline nlohmann::json AccountProfileJson(const Account& a) {
  return {{"id", a.id},
          {"username", a.username},
          {"display_name", a.displayName},
          {"avatar_url", a.avatarUrl},
          {"lang_tag", a.langTag},
          {"location", a.location},
          {"timezone", a.timezone},
          {"metadata", a.metadata}};
}

}  // namespace kxs
