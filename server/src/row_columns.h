// A table's columns as a struct reads them: each column's name beside the field it fills, so a
// query's column list and the reading of its rows are written once and cannot drift apart.
//
//   inline constexpr std::array<Column<Account>, 2> kColumns{{{"id", &Account::id}, ...}};
//   t.Exec("SELECT " + ColumnList(kColumns) + " FROM users ...");
//   Account a = ReadColumns(row, kColumns);
//
// Text columns fill std::string fields, integer columns std::int64_t ones (SqlRow's Text and
// Int, with their errors). Plain data, no storage: both back ends read rows the same way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "sql.h"

namespace kxs {

template <typename Row>
struct Column {
  const char* name;
  std::variant<std::string Row::*, std::int64_t Row::*> field;
};

// "a, b, c", each name after `prefix` (a table's alias in a join: "u.").
template <typename Row, std::size_t N>
std::string ColumnList(const std::array<Column<Row>, N>& columns, std::string_view prefix = {}) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    if (i) list += ", ";
    list += prefix;
    list += columns[i].name;
  }
  return list;
}

// Fills `out`'s fields from the row's cells `first`, `first` + 1, ... in column order.
template <typename Row, std::size_t N>
void ReadColumns(const SqlRow& row, const std::array<Column<Row>, N>& columns, Row& out,
                 std::size_t first = 0) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t cell = first + i;
    if (const auto* text = std::get_if<std::string Row::*>(&columns[i].field))
      out.*(*text) = row.Text(cell);
    else
      out.*std::get<std::int64_t Row::*>(columns[i].field) = row.Int(cell);
  }
}

}  // namespace kxs
