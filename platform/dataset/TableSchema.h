#pragma once
// The layout of a table of the working database: its name and its text fields in order, each
// with its size in bytes of the ANSI code page.

#include <span>
#include <string>
#include <string_view>

namespace platform {

struct FieldDef {
  std::string_view name;
  int size;
};

struct TableDef {
  std::string_view name;
  std::span<const FieldDef> fields;
};

// A table or field name as SQL quotes it.
[[nodiscard]] std::string QuotedName(std::string_view name);

// The table "measurements" with its 19 fields.
[[nodiscard]] const TableDef& MeasurementsTable();

// The statement that creates the table: a row id that keeps the append order, then one column
// per field. Values are stored as blobs of the code page's bytes, exactly as the fields hold them.
[[nodiscard]] std::string CreateTableSql(const TableDef& table);

}  // namespace platform
