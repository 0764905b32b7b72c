/*
 * Sends each field's reads and writes to its table's current row by column index. The UTF-16 forms
 * convert through the ANSI code page around the byte forms, which the table stores.
 */
#include "platform/dataset/Field.h"

#include "platform/AnsiCodePage.h"
#include "platform/dataset/Table.h"

namespace platform {

Field::Field(Table& table, int index, std::string_view name)
    : table_(&table), index_(index), name_(name.begin(), name.end()) {}

std::u16string Field::AsString() const { return FromAnsi(AsAnsiString()); }

void Field::SetAsString(std::u16string_view text) { SetAsAnsiString(ToAnsi(text)); }

std::string Field::AsAnsiString() const { return table_->CurrentValue(index_); }

void Field::SetAsAnsiString(std::string_view bytes) { table_->SetCurrentValue(index_, bytes); }

}  // namespace platform
