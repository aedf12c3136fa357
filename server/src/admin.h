// kestrix-server admin: the operator's tools, run by the same binary against the same database
// as the servers (while they serve). Each action prints its result as JSON on stdout, writes
// one "admin" line to the log (action, player, board, outcome; never a player's data), and
// keeps every rank exact (game_store_admin.cpp).
//
//   admin players [--limit N] [--after ID]   accounts in id order
//   admin find TEXT [--limit N]              by id, or by the start of the username
//   admin ban ID | unban ID                  a ban refuses the player's tokens and logins and
//                                            takes their records off the boards
//   admin delete-record BOARD ID             one record off a board
//   admin wipe-board BOARD                   every record of a board
//   admin recount BOARD                      the rank buckets rebuilt from the records
//   admin export ID                          every row kept about the player
//   admin delete-player ID                   the player gone entirely
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kxs {

class GameStore;
struct ServerConfig;

struct AdminCommand {
  std::string action;             // "players", "find", "ban", ...
  std::vector<std::string> args;  // the action's operands
  int limit = 50;
  std::string after;
};

// Adds "admin" and its actions to `cli`; returns the "admin" subcommand.
CLI::App* AddAdminCommands(CLI::App& cli, AdminCommand& command);

// Runs `command`; the exit status (0 done, 1 refused or failed, 2 misused).
int RunAdmin(GameStore& store, const ServerConfig& config, const AdminCommand& command,
             std::ostream& out, std::ostream& err);

}  // namespace kxs
