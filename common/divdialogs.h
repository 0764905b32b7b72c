#pragma once
// The program's message boxes. They go through the current DialogHost, so that tests can
// answer them; the default host shows Qt message boxes.

#include <string>

class DialogHost;

// Yes/no question that only Yes or No answers (Escape and closing the box do nothing); true when
// the user chose Yes.
bool ConfirmYesNo(const std::u16string& text);
// Error box with an OK button.
void ShowError(const std::u16string& text);
// Information box with an OK button.
void ShowInfo(const std::u16string& text);
