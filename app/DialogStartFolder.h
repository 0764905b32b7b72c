#pragma once
// Where a file dialog starts while nothing was chosen in it.

#include <string>

// The program folder, or, when it cannot be written (an installed program's), the user's home
// folder with a trailing "/", so that the first save lands where it can be written.
[[nodiscard]] std::u16string DialogStartFolder(const std::u16string& Progpfad);
