#pragma once
// The buttons of the main window's panels: command buttons (glyph above the caption) in the top
// panel and the small glyph buttons beside the grid.

#include <QIcon>
#include <QString>
#include <string_view>

class QToolButton;
class QWidget;

// A caption as the system writes it ("Clear \r\nall data") as a button shows it: "\r\n" breaks
// the line.
[[nodiscard]] QString CaptionText(std::u16string_view caption);

// A 100 x 60 push button at (left, 4) with its glyph above its bold caption and a hint; Enter
// presses it as the space bar does.
QToolButton* MakeCommandButton(QWidget& panel, int left, std::u16string_view caption,
                               std::u16string_view hint, const QIcon& glyph);

// A 23 x 22 glyph button at (2, top) with a hint; flat ones show their frame only on hover.
QToolButton* MakeGridButton(QWidget& panel, int top, std::u16string_view hint, const QIcon& glyph,
                            bool flat);
