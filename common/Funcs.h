#pragma once
// Text and number helpers shared by the whole program. None of them fails on any input.

#include <cstdint>
#include <string>

// Decimal text of value, right-aligned with blanks to width (at most 255); never cut.
[[nodiscard]] std::u16string IntToStrWidth(int32_t value, int32_t width);

// IntToStrWidth with every blank turned into "0", as an 8-bit ANSI string (-5, 5 gives 000-5).
[[nodiscard]] std::string IntToStrZero(int32_t value, int32_t width);

// Reads an integer out of any text: decimal, or "$" hexadecimal when the text holds a "$";
// 0 where there is none or it does not fit 32 bits.
[[nodiscard]] int32_t StrToIntLenient(std::u16string text);

// Upper case for a to z and the German umlauts; every other character unchanged.
[[nodiscard]] std::u16string UpperCaseUmlaut(std::u16string text);

// Removes blanks (code 32 only) at both ends.
[[nodiscard]] std::u16string TrimSpaces(std::u16string text);
