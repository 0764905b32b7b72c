#pragma once
// The 24 by 24 glyphs of the info window's buttons, drawn in code.

#include <QIcon>

[[nodiscard]] QIcon CloseGlyph();
[[nodiscard]] QIcon PrintGlyph();
[[nodiscard]] QIcon SaveGlyph();
