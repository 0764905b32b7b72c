/*
 * Draws icons on a transparent square pixmap; DrawnGlyph ends its painter before the icon is made,
 * and DrawGreenArrow is one drawing step for it.
 */
#include "common/DrawnGlyph.h"

#include <QPainter>
#include <QPixmap>

QIcon DrawnGlyph(int size, const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

void DrawGreenArrow(QPainter& painter, const QPolygonF& outline) {
  painter.setPen(QPen(QColor(0x10, 0x50, 0x10), 1));
  painter.setBrush(QColor(0x30, 0xa0, 0x30));
  painter.drawPolygon(outline);
}
