/*
 * Draws the three 24-pixel buttons of the info window in code, each handed to DrawnGlyph as a
 * painting lambda at the shared size. Shapes are painted in order, so a later shape covers an
 * earlier one where they overlap. Outline coordinates end in .5 so that each 1-pixel pen is
 * centred on a pixel row or column.
 */
#include "common/InfoWindowGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include "common/DrawnGlyph.h"

namespace {
constexpr int kGlyphSize = 24;
}  // namespace

// A door with an arrow leaving through it.
QIcon CloseGlyph() {
  return DrawnGlyph(kGlyphSize, [](QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0x9c, 0x6b, 0x3a));
    p.drawRect(QRectF(3.5, 2.5, 11, 19));
    p.setBrush(QColor(0xf0, 0xd0, 0x60));
    p.drawEllipse(QPointF(12, 12.5), 1.2, 1.2);
    // Drawn last, so the arrow starts on the door and runs past its right edge at x 14.5 to its
    // tip at 22.5.
    DrawGreenArrow(
        p, QPolygonF({{11, 10}, {17, 10}, {17, 6.5}, {22.5, 12}, {17, 17.5}, {17, 14}, {11, 14}}));
  });
}

// A printer with a written sheet coming out of it.
QIcon PrintGlyph() {
  return DrawnGlyph(kGlyphSize, [](QPainter& p) {
    const QColor outline(0x30, 0x30, 0x30);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 1.5, 11, 9));
    p.setBrush(QColor(0x90, 0x90, 0x98));
    // The printer body is painted after the top sheet and covers that sheet's lower part from y
    // 9.5.
    p.drawRoundedRect(QRectF(1.5, 9.5, 21, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 15.5, 13, 7));
    p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
    for (const qreal y : {4.0, 6.5}) p.drawLine(QLineF(8.5, y, 15.5, y));
    for (const qreal y : {18.0, 20.5}) p.drawLine(QLineF(7.5, y, 16.5, y));
    // The pen is switched off so that the green light is a filled dot with no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xc0, 0x30));
    p.drawEllipse(QPointF(19, 12.5), 1.2, 1.2);
  });
}

// A floppy disk.
QIcon SaveGlyph() {
  return DrawnGlyph(kGlyphSize, [](QPainter& p) {
    QPainterPath body;
    body.moveTo(2.5, 2.5);
    body.lineTo(18.5, 2.5);
    body.lineTo(21.5, 5.5);
    body.lineTo(21.5, 21.5);
    body.lineTo(2.5, 21.5);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x20, 0x50), 1));
    p.setBrush(QColor(0x30, 0x50, 0xa0));
    p.drawPath(body);
    p.setBrush(QColor(0xc8, 0xc8, 0xd0));
    p.drawRect(QRectF(6.5, 2.5, 10, 6));
    p.setBrush(QColor(0x30, 0x50, 0xa0));
    p.drawRect(QRectF(13.5, 3.5, 2, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 12.5, 13, 9));
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    for (const qreal y : {15.5, 18.5}) p.drawLine(QLineF(7.5, y, 16.5, y));
  });
}
