#pragma once
// What a table tells its views (a grid model, say) after each change, so that they can follow
// it without polling. Row indexes count the rows in append order; the appended row that is not
// yet posted is the last of them while it exists.

#include <functional>

namespace platform {

enum class TableChangeKind {
  kReset,           // opened, closed or emptied: read everything again
  kRowInserted,     // a row now stands at `row`
  kRowRemoved,      // the row that stood at `row` is gone
  kRowChanged,      // the values of the row at `row` changed
  kCurrentRowMoved  // the current row is now `row` (-1: none)
};

struct TableChange {
  TableChangeKind kind;
  int row;
};

using TableChangeListener = std::function<void(const TableChange&)>;

}  // namespace platform
