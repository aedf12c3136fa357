// The back end for many machines: PostgreSQL (or a database that speaks its protocol) through
// libpqxx. Each server keeps a bounded pool of connections; a statement is prepared once per
// connection. Transactions run at READ COMMITTED; rows read for a later write are locked with
// FOR UPDATE. A connection that broke is dropped and a new one opened on next use.
#pragma once

#include <memory>
#include <string>

#include "sql.h"

namespace kxs {

std::unique_ptr<Database> OpenPostgres(const std::string& url, int poolSize);

}  // namespace kxs
