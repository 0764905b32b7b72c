#include "platform/printer/PrinterTextOutput.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <cerrno>

#include "platform/InOutErrors.h"

namespace platform {
namespace {

// The printer layer tells no reason for a failure; errno may still hold the system's.
[[noreturn]] void ThrowPrinterFailure(int errnoValue) {
  if (errnoValue != 0) throw InOutErrorOfErrno(errnoValue);
  throw EInOutError(kGeneralFailure, InOutErrorMessage(kGeneralFailure));
}

}  // namespace

PrinterTextOutput::PrinterTextOutput(QPrinter& printer) : printer_(printer) {}

PrinterTextOutput::~PrinterTextOutput() {
  if (painter_.isActive()) {
    printer_.abort();
    painter_.end();
  }
}

void PrinterTextOutput::Rewrite() {
  errno = 0;
  if (!painter_.begin(&printer_)) ThrowPrinterFailure(errno);
  top_ = 0;
}

void PrinterTextOutput::SetFont(const QFont& font) { painter_.setFont(QFont(font, &printer_)); }

void PrinterTextOutput::WriteLine(std::u16string_view line) {
  QString rest = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
  do {
    const qsizetype length = FittingLength(rest);
    DrawRow(rest.left(length));
    rest.remove(0, length);
  } while (!rest.isEmpty());
}

void PrinterTextOutput::NewPage() {
  errno = 0;
  if (!printer_.newPage()) ThrowPrinterFailure(errno);
  top_ = 0;
}

void PrinterTextOutput::Close() {
  errno = 0;
  if (!painter_.end()) ThrowPrinterFailure(errno);
}

void PrinterTextOutput::DrawRow(const QString& row) {
  const QFontMetricsF metrics(painter_.font(), &printer_);
  if (top_ > 0 && top_ + metrics.height() > printer_.height()) NewPage();
  if (!row.isEmpty()) painter_.drawText(QPointF(0, top_ + metrics.ascent()), row);
  top_ += metrics.lineSpacing();
}

qsizetype PrinterTextOutput::FittingLength(const QString& text) const {
  const QFontMetricsF metrics(painter_.font(), &printer_);
  const qreal width = printer_.width();
  qsizetype length = 0;
  while (length < text.size()) {
    qsizetype next = length + 1;
    if (text[length].isHighSurrogate() && next < text.size()) ++next;
    if (length > 0 && metrics.horizontalAdvance(text.left(next)) > width) break;
    length = next;
  }
  return length;
}

}  // namespace platform
