#pragma once
// Opening documents, folders and links with what the desktop associates with them, and the
// German texts of the shell's failure codes.

#include <cstdint>
#include <string>

// Hands Target to the shell when it is a "mailto:" or "http://" link or names an existing
// file or folder. True when the shell took it; false after exactly one box: an error box when
// the target was not accepted, an information box with the shell's failure text otherwise.
bool ShellOpen(std::u16string Target);

// German text of a shell result code; empty for a code above 32.
[[nodiscard]] std::u16string ShellErrorText(int32_t Code);
