#include "app/MainGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "common/DrawnGlyph.h"

namespace {

constexpr int kCommandGlyphSize = 24;
constexpr int kGridButtonGlyphSize = 16;

const QColor kOutline(0x30, 0x30, 0x30);
const QColor kCrossRed(0xc8, 0x20, 0x20);
const QColor kSheetBlue(0x20, 0x40, 0x90);

// A bold red cross over the square at `centre`.
void DrawCross(QPainter& p, QPointF centre, qreal half, qreal width) {
  p.setPen(QPen(kCrossRed, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
  p.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
}

// A small table: title row and three rows of two cells.
void DrawTable(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setBrush(QColor(0x50, 0x78, 0xc0));
  const qreal rowHeight = r.height() / 4;
  p.drawRect(QRectF(r.left(), r.top(), r.width(), rowHeight));
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
  for (int row = 2; row < 4; ++row) {
    const qreal y = r.top() + row * rowHeight;
    p.drawLine(QLineF(r.left() + 1, y, r.right() - 1, y));
  }
  const qreal x = r.left() + r.width() / 2;
  p.drawLine(QLineF(x, r.top() + rowHeight, x, r.bottom() - 1));
}

// The instrument: a grey case with a display.
void DrawInstrument(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(0xb8, 0xbc, 0xc4));
  p.drawRoundedRect(r, 2, 2);
  p.setBrush(QColor(0x90, 0xc8, 0x90));
  p.drawRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() * 0.45));
  p.setBrush(QColor(0x40, 0x40, 0x48));
  for (int i = 0; i < 3; ++i) {
    p.drawEllipse(QPointF(r.left() + 5 + i * 4.5, r.bottom() - 4), 1.3, 1.3);
  }
}

// A filled triangle pointing up (direction -1) or down (+1) under or over a bar.
QIcon RecordArrowGlyph(int direction) {
  return DrawnGlyph(kGridButtonGlyphSize, [direction](QPainter& p) {
    const qreal barY = direction < 0 ? 2.5 : 13.5;
    const qreal tipY = direction < 0 ? 4.5 : 11.5;
    const qreal baseY = direction < 0 ? 12.5 : 3.5;
    p.setPen(QPen(QColor(0x10, 0x30, 0x70), 1));
    p.setBrush(QColor(0x30, 0x60, 0xc0));
    p.drawRect(QRectF(3.5, barY - 1, 9, 2));
    QPainterPath triangle;
    triangle.moveTo(8, tipY);
    triangle.lineTo(13, baseY);
    triangle.lineTo(3, baseY);
    triangle.closeSubpath();
    p.drawPath(triangle);
  });
}

}  // namespace

// A blue disc with a white "i".
QIcon InfoGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    p.setPen(QPen(QColor(0x10, 0x30, 0x80), 1));
    p.setBrush(QColor(0x30, 0x70, 0xd0));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 7), 1.8, 1.8);
    p.drawRoundedRect(QRectF(10.3, 10, 3.4, 9), 1, 1);
  });
}

// The table with a red cross.
QIcon ClearTableGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    DrawTable(p, QRectF(1.5, 2.5, 17, 15));
    DrawCross(p, QPointF(17, 17), 4.5, 2.5);
  });
}

// The instrument handing data down into the table.
QIcon GetDataGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    DrawInstrument(p, QRectF(1.5, 1.5, 14, 11));
    DrawTable(p, QRectF(8.5, 12.5, 14, 10));
    DrawGreenArrow(
        p, QPolygonF(
               {{18, 1.5}, {21, 1.5}, {21, 6.5}, {23, 6.5}, {19.5, 10.5}, {16, 6.5}, {18, 6.5}}));
  });
}

// A clipboard holding a written sheet.
QIcon ClipboardGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    p.setPen(QPen(QColor(0x50, 0x30, 0x10), 1));
    p.setBrush(QColor(0xb0, 0x78, 0x40));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 19), 2, 2);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 6.5, 11, 14));
    p.setBrush(QColor(0xa0, 0xa0, 0xa8));
    p.drawRoundedRect(QRectF(8.5, 1.5, 7, 4), 1, 1);
    p.setPen(QPen(kSheetBlue, 1));
    for (const qreal y : {10.0, 12.5, 15.0, 17.5}) p.drawLine(QLineF(8.5, y, 15.5, y));
  });
}

// The instrument with a big red cross: everything in it goes.
QIcon ClearAllDataGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    DrawInstrument(p, QRectF(2.5, 3.5, 19, 17));
    DrawCross(p, QPointF(12, 12), 7, 3);
  });
}

// The instrument with a record sheet crossed out: only the measurements go.
QIcon ClearMeasurementsGlyph() {
  return DrawnGlyph(kCommandGlyphSize, [](QPainter& p) {
    DrawInstrument(p, QRectF(1.5, 1.5, 16, 15));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11.5, 9.5, 11, 13));
    p.setPen(QPen(kSheetBlue, 1));
    for (const qreal y : {12.5, 15.0, 17.5, 20.0}) p.drawLine(QLineF(13.5, y, 20.5, y));
    DrawCross(p, QPointF(17, 16), 4, 2);
  });
}

QIcon FirstRecordGlyph() { return RecordArrowGlyph(-1); }
QIcon LastRecordGlyph() { return RecordArrowGlyph(+1); }

// A red cross.
QIcon DeleteRecordGlyph() {
  return DrawnGlyph(kGridButtonGlyphSize, [](QPainter& p) { DrawCross(p, QPointF(8, 8), 5, 2.5); });
}
