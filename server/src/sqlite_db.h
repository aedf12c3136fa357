// The embedded back end: one SQLite file in write-ahead-log mode. Writing transactions run
// one at a time on one connection (so they never wait on each other inside SQLite); reading
// transactions run beside them on their own connections, each seeing one consistent
// snapshot. A committed write is in the log before the call returns, so it survives the
// process being killed. One server process owns the file: a second one is refused.
#pragma once

#include <filesystem>
#include <memory>

#include "sql.h"

namespace kxs {

std::unique_ptr<Database> OpenSqlite(const std::filesystem::path& file);

}  // namespace kxs
