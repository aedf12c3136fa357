/*
 * Reads result cells as text or integers, and picks the back end from the URL's prefix.
 */
#include "sql.h"

#include <charconv>

#include "postgres_db.h"
#include "sqlite_db.h"

namespace kxs {

// NULL reads as "", so only IsNull tells the two apart.
const std::string& SqlRow::Text(std::size_t i) const {
  static const std::string empty;
  const auto& cell = cells.at(i);
  return cell ? *cell : empty;
}

// The whole cell must parse: "12" gives 12, while "12x", "" and NULL throw.
std::int64_t SqlRow::Int(std::size_t i) const {
  const std::string& text = Text(i);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw DbError(DbError::Kind::Other, "a number column holds \"" + text + "\"");
  return value;
}

std::unique_ptr<Database> OpenDatabase(const std::string& url, int poolSize) {
  // Drops the 7 characters of the prefix: "sqlite:a.db" opens "a.db".
  if (url.rfind("sqlite:", 0) == 0) return OpenSqlite(url.substr(7));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgres(url, poolSize);
  throw DbError(DbError::Kind::Other, "unknown database URL (use sqlite:PATH or postgresql://...)");
}

}  // namespace kxs
