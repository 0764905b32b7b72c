#pragma once
// One text field of a table, reading and writing the table's current row.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Table;

class Field {
 public:
  Field(Table& table, int index, std::string_view name);

  [[nodiscard]] const std::u16string& FieldName() const { return name_; }

  // The current row's text; empty when there is no current row.
  [[nodiscard]] std::u16string AsString() const;
  // Stores the text into the appended row: converted to the code page, cut before its first
  // character 0 and to the field's size.
  void SetAsString(std::u16string_view text);

  // The same, with the text in the ANSI code page.
  [[nodiscard]] std::string AsAnsiString() const;
  void SetAsAnsiString(std::string_view bytes);

 private:
  Table* table_;
  int index_;
  std::u16string name_;
};

// The fields of a table by index, in the table's order.
class FieldList {
 public:
  explicit FieldList(std::vector<Field> fields) : fields_(std::move(fields)) {}
  [[nodiscard]] int Count() const { return static_cast<int>(fields_.size()); }
  // index from 0 to Count() - 1; anything else raises std::out_of_range.
  [[nodiscard]] Field& GetField(int index) { return fields_.at(static_cast<std::size_t>(index)); }
  [[nodiscard]] const Field& GetField(int index) const {
    return fields_.at(static_cast<std::size_t>(index));
  }

 private:
  std::vector<Field> fields_;
};

}  // namespace platform
