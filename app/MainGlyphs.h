#pragma once
// The glyphs of the main window's buttons, drawn in code: 24 by 24 for the command buttons,
// 16 by 16 for the buttons beside the grid. Disabled looks come from the style.

#include <QIcon>

[[nodiscard]] QIcon InfoGlyph();
[[nodiscard]] QIcon ClearTableGlyph();
[[nodiscard]] QIcon GetDataGlyph();
[[nodiscard]] QIcon ClipboardGlyph();
[[nodiscard]] QIcon ClearAllDataGlyph();
[[nodiscard]] QIcon ClearMeasurementsGlyph();

[[nodiscard]] QIcon FirstRecordGlyph();
[[nodiscard]] QIcon LastRecordGlyph();
[[nodiscard]] QIcon DeleteRecordGlyph();
