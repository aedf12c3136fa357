/*
 * Declares the operator's subcommands for the command-line parser and carries out the one that was
 * chosen. Parsing only fills an AdminCommand: the callback stores the action's name, the options
 * store operands, limit and start id. RunAdmin then compares that name with its branches, calls
 * the store and ends through one of two helpers, which print the outcome, log it and give the exit
 * status. An action therefore needs both an entry in the table and a branch in RunAdmin, spelled
 * the same.
 */
#include "admin.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <ostream>

#include "access_log.h"
#include "game_store.h"
#include "server_config.h"

namespace kxs {
namespace {

using nlohmann::json;

json AccountSummary(const Account& a, bool banned) {
  return {{"id", a.id},
          {"username", a.username},
          {"display_name", a.displayName},
          {"create_ms", a.createMs},
          {"update_ms", a.updateMs},
          {"banned", banned}};
}

struct Action {
  const char* name;
  const char* help;
  // One placeholder per operand; only their number is used, to tell the parser how many values to
  // demand.
  std::vector<const char*> operands;
};

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = {
      {"players", "list accounts in id order", {}},
      {"find", "find accounts by id or the start of the username", {"TEXT"}},
      {"ban", "refuse the player's tokens and take their records off the boards", {"PLAYER"}},
      {"unban", "lift a ban (records taken off stay off)", {"PLAYER"}},
      {"delete-record", "take one player's record off a board", {"BOARD", "PLAYER"}},
      {"wipe-board", "remove every record of a board", {"BOARD"}},
      {"recount", "rebuild a board's rank buckets from its records", {"BOARD"}},
      {"export", "print every row kept about a player", {"PLAYER"}},
      {"delete-player", "delete a player entirely", {"PLAYER"}},
  };
  return actions;
}

}  // namespace

// `command` is held by reference in the callbacks and options, so it must outlive the parsing of
// `cli`.
CLI::App* AddAdminCommands(CLI::App& cli, AdminCommand& command) {
  CLI::App* admin = cli.add_subcommand("admin", "operator's tools on the same database");
  admin->require_subcommand(1);
  for (const Action& action : Actions()) {
    CLI::App* sub = admin->add_subcommand(action.name, action.help);
    // The name is copied into the callback, which runs later, during parsing.
    sub->callback([&command, name = std::string(action.name)] { command.action = name; });
    // All operands land in command.args in the order typed: "delete-record B P" gives args[0] = B
    // and args[1] = P. expected() makes the parser refuse any other count, which the arg(i) calls
    // in RunAdmin rely on.
    if (!action.operands.empty())
      sub->add_option("operands", command.args, "")
          ->required()
          ->expected(static_cast<int>(action.operands.size()));
    if (std::string(action.name) == "players" || std::string(action.name) == "find")
      sub->add_option("--limit", command.limit, "accounts at most")->check(CLI::Range(1, 10000));
    if (std::string(action.name) == "players")
      sub->add_option("--after", command.after, "start after this player id");
  }
  return admin;
}

int RunAdmin(GameStore& store, const ServerConfig& config, const AdminCommand& c, std::ostream& out,
             std::ostream& err) {
  // Collects what the single log line will say; each branch adds its player, board or count before
  // it finishes, so a refusal is logged with them too.
  json logFields = {{"action", c.action}};
  // at() throws on a missing operand rather than reading past the end.
  const auto arg = [&](std::size_t i) -> const std::string& { return c.args.at(i); };
  const auto done = [&](const json& result, bool ok) {
    out << result.dump(2) << "\n";
    logFields["ok"] = ok;
    LogInfo("admin", logFields);
    return ok ? 0 : 1;
  };
  // The reason goes to `err`, leaving `out` for JSON results alone.
  const auto refuse = [&](const std::string& why) {
    err << "kestrix-server admin " << c.action << ": " << why << "\n";
    logFields["ok"] = false;
    logFields["reason"] = why;
    LogInfo("admin", logFields);
    return 1;
  };
  // Notes the board in the log fields even when it is not configured; callers only test the
  // pointer for null.
  const auto board = [&](const std::string& id) -> const LeaderboardConfig* {
    logFields["board"] = id;
    return config.Leaderboard(id);
  };
  const auto unknownBoard = [&](const std::string& id) {
    std::string known;
    for (const auto& b : config.leaderboards) known += (known.empty() ? "" : ", ") + b.id;
    return refuse("no leaderboard \"" + id + "\" in the configuration (it has: " + known + ")");
  };

  try {
    if (c.action == "players" || c.action == "find") {
      const auto accounts = c.action == "players" ? store.ListPlayers(c.limit, c.after)
                                                  : store.FindPlayers(arg(0), c.limit);
      json list = json::array();
      // One ban lookup per listed account, so the store calls grow with --limit.
      for (const Account& a : accounts) list.push_back(AccountSummary(a, store.IsBanned(a.id)));
      logFields["count"] = list.size();
      return done(list, true);
    }
    if (c.action == "ban" || c.action == "unban" || c.action == "delete-player") {
      logFields["player"] = arg(0);
      const StoreStatus status = c.action == "ban"     ? store.BanPlayer(arg(0))
                                 : c.action == "unban" ? store.UnbanPlayer(arg(0))
                                                       : store.DeletePlayer(arg(0));
      // For unban, NotFound means there was no ban to lift; for the other two it means there is no
      // such player.
      if (status == StoreStatus::NotFound)
        return refuse(c.action == "unban" ? "player " + arg(0) + " is not banned"
                                          : "no player " + arg(0));
      return done({{"player", arg(0)}, {"done", c.action}}, true);
    }
    if (c.action == "delete-record") {
      logFields["player"] = arg(1);
      if (!board(arg(0))) return unknownBoard(arg(0));
      if (store.DeleteRecord(arg(0), arg(1)) == StoreStatus::NotFound)
        return refuse("player " + arg(1) + " has no record on " + arg(0));
      return done({{"board", arg(0)}, {"player", arg(1)}, {"done", "delete-record"}}, true);
    }
    if (c.action == "wipe-board" || c.action == "recount") {
      if (!board(arg(0))) return unknownBoard(arg(0));
      // Both calls return a number of records, reported as "records" in the answer and the log.
      const std::int64_t records =
          c.action == "wipe-board" ? store.WipeBoard(arg(0)) : store.RecountBoard(arg(0));
      logFields["records"] = records;
      return done({{"board", arg(0)}, {"records", records}, {"done", c.action}}, true);
    }
    if (c.action == "export") {
      logFields["player"] = arg(0);
      const PlayerExport data = store.ExportPlayer(arg(0));
      if (!data.account) return refuse("no player " + arg(0));
      return done(data.data, true);
    }
  } catch (const std::exception& e) {
    // Every refusal inside the try returns normally, so only exceptions arrive here; they end as a
    // logged refusal with status 1.
    return refuse(std::string("the database failed: ") + e.what());
  }
  // Reached when no branch knew the action; this path writes no log line.
  err << "kestrix-server admin: unknown action \"" << c.action << "\"\n";
  return 2;
}

}  // namespace kxs
