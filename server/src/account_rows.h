// The users table's columns as the store reads them, shared by the player's own calls and the
// operator's tools.
#pragma once

#include "game_store.h"
#include "sql.h"

namespace kxs {

inline constexpr const char* kAccountColumns =
    "id, username, display_name, avatar_url, lang_tag, location, timezone, metadata, create_ms, "
    "update_ms";

inline Account AccountFrom(const SqlRow& r) {
  Account a;
  a.id = r.Text(0);
  a.username = r.Text(1);
  a.displayName = r.Text(2);
  a.avatarUrl = r.Text(3);
  a.langTag = r.Text(4);
  a.location = r.Text(5);
  a.timezone = r.Text(6);
  a.metadata = r.Text(7);
  a.createMs = r.Int(8);
  a.updateMs = r.Int(9);
  return a;
}

}  // namespace kxs
