#pragma once
// Button glyphs of our own, drawn in code on a transparent square.

#include <QIcon>
#include <QPolygonF>
#include <functional>

class QPainter;

// A size x size glyph drawn by `draw` with antialiasing.
[[nodiscard]] QIcon DrawnGlyph(int size, const std::function<void(QPainter&)>& draw);

// The green arrow of the glyphs that move something.
void DrawGreenArrow(QPainter& painter, const QPolygonF& outline);
