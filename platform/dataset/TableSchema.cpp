/*
 * Holds the fixed layout of the measurements table and builds the SQL that creates any TableDef,
 * quoting every name. The sizes here also give the VARCHAR types that Table's layout check
 * compares against.
 */
#include "platform/dataset/TableSchema.h"

#include <array>

namespace platform {
namespace {

// kNumberSize serves No and CustomerNo, kValueSize every other field.
constexpr int kNumberSize = 40;
constexpr int kValueSize = 20;

constexpr std::array<FieldDef, 19> kMeasurementFields = {{
    {"No", kNumberSize},       {"DateTime", kValueSize},  {"CustomerNo", kNumberSize},
    {"IdleSpeed", kValueSize}, {"IdleCO", kValueSize},    {"IdleNO", kValueSize},
    {"IdleNOx", kValueSize},   {"IdleNO2", kValueSize},   {"HighSpeed", kValueSize},
    {"HighCO", kValueSize},    {"HighNO", kValueSize},    {"HighNOx", kValueSize},
    {"HighNO2", kValueSize},   {"LoadSpeed", kValueSize}, {"LoadCO", kValueSize},
    {"LoadNO", kValueSize},    {"LoadNOx", kValueSize},   {"LoadNO2", kValueSize},
    {"Barometer", kValueSize},
}};

}  // namespace

std::string QuotedName(std::string_view name) {
  // The name is wrapped in double quotes, e.g. IdleCO becomes "IdleCO".
  std::string quoted(1, '"');
  quoted.append(name).push_back('"');
  return quoted;
}

const TableDef& MeasurementsTable() {
  // Built on the first call; its span points into the static array, so the reference stays valid
  // for the whole run.
  static const TableDef kTable{"measurements", kMeasurementFields};
  return kTable;
}

std::string CreateTableSql(const TableDef& table) {
  // id INTEGER PRIMARY KEY makes id the row id, so an insert with a NULL id gets the next one;
  // each field is NOT NULL with an empty default.
  std::string sql = "CREATE TABLE " + QuotedName(table.name) + " (id INTEGER PRIMARY KEY";
  for (const FieldDef& field : table.fields) {
    sql += ", " + QuotedName(field.name) + " VARCHAR(" + std::to_string(field.size) +
           ") NOT NULL DEFAULT ''";
  }
  return sql + ")";
}

}  // namespace platform
