/*
 * Draws text lines onto the printer or, for PDF output, onto a QPdfWriter over a
 * CheckedFileDevice, moving down one line spacing per row. Rewrite must come first to pick the
 * device and begin the painter. SetFont, WriteLine and NewPage follow, and Close ends the job;
 * CheckFile after each step raises any error the file device recorded.
 */
#include "platform/printer/PrinterTextOutput.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>

#include "platform/InOutErrors.h"
#include "platform/file/CheckedFileDevice.h"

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
    // Abort is called only when drawing straight to the printer; a painter on the PDF writer is
    // just ended.
    if (device_ == &printer_) printer_.abort();
    painter_.end();
  }
}

void PrinterTextOutput::Rewrite() {
  device_ = &printer_;
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    // The PDF writer takes over the printer's settings, so the file is laid out as the printer
    // would lay it out.
    file_ = std::make_unique<CheckedFileDevice>(
        QFile::encodeName(printer_.outputFileName()).toStdString());
    pdf_ = std::make_unique<QPdfWriter>(file_.get());
    pdf_->setPdfVersion(printer_.pdfVersion());
    pdf_->setTitle(printer_.docName());
    pdf_->setCreator(printer_.creator());
    pdf_->setResolution(printer_.resolution());
    pdf_->setPageLayout(printer_.pageLayout());
    device_ = pdf_.get();
  }
  // Cleared so that a stale errno is not reported as the cause of the failure.
  errno = 0;
  if (!painter_.begin(device_)) ThrowPrinterFailure(errno);
  CheckFile();
  top_ = 0;
}

// The font is bound to the device, so its metrics use the device's resolution.
void PrinterTextOutput::SetFont(const QFont& font) { painter_.setFont(QFont(font, device_)); }

void PrinterTextOutput::WriteLine(std::u16string_view line) {
  QString rest = QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
  // A do loop, so an empty line still takes one row of height.
  do {
    const qsizetype length = FittingLength(rest);
    DrawRow(rest.left(length));
    rest.remove(0, length);
  } while (!rest.isEmpty());
  CheckFile();
}

void PrinterTextOutput::NewPage() {
  errno = 0;
  if (!device_->newPage()) ThrowPrinterFailure(errno);
  CheckFile();
  top_ = 0;
}

void PrinterTextOutput::Close() {
  errno = 0;
  if (!painter_.end()) ThrowPrinterFailure(errno);
  // The file is closed only after the painter ends, so that CheckFile also sees errors from the
  // last writes.
  if (file_) file_->close();
  CheckFile();
}

void PrinterTextOutput::CheckFile() const {
  if (file_ && file_->Error() != 0) throw InOutErrorOfErrno(file_->Error());
}

void PrinterTextOutput::DrawRow(const QString& row) {
  const QFontMetricsF metrics(painter_.font(), device_);
  // The top_ check lets the first row on a page be drawn even when it is taller than the page,
  // instead of leaving an empty page before it.
  if (top_ > 0 && top_ + metrics.height() > device_->height()) NewPage();
  if (!row.isEmpty()) painter_.drawText(QPointF(0, top_ + metrics.ascent()), row);
  top_ += metrics.lineSpacing();
}

qsizetype PrinterTextOutput::FittingLength(const QString& text) const {
  const QFontMetricsF metrics(painter_.font(), device_);
  const qreal width = device_->width();
  qsizetype length = 0;
  while (length < text.size()) {
    qsizetype next = length + 1;
    if (text[length].isHighSurrogate() && next < text.size()) ++next;
    // The first character is always taken, so each row moves on; with a width of 100 and
    // characters 30 wide, three fit and the fourth (120) breaks.
    if (length > 0 && metrics.horizontalAdvance(text.left(next)) > width) break;
    length = next;
  }
  return length;
}

}  // namespace platform
