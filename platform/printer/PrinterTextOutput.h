#pragma once
// A text file assigned to a printer: each written line is drawn in the canvas font below the
// previous one, from the top left corner of the printable area on. A line wider than the page
// goes on in the next line, a full page goes on on a new page. Every failure raises
// EInOutError.
//
// Printing to a PDF file goes through a PDF writer onto a file of our own, which keeps the
// system's error of a failed write: Qt's own PDF output ignores such errors, so that a job on
// a full disk would look printed. Each step of the job checks it.

#include <QPainter>
#include <memory>
#include <string_view>

class QFont;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace platform {

class CheckedFileDevice;

class PrinterTextOutput {
 public:
  explicit PrinterTextOutput(QPrinter& printer);
  // A job that a failure cut short is aborted where the printer can abort, ended otherwise.
  ~PrinterTextOutput();
  PrinterTextOutput(const PrinterTextOutput&) = delete;
  PrinterTextOutput& operator=(const PrinterTextOutput&) = delete;

  // Starts the print job on the printer.
  void Rewrite();
  // The canvas font of the lines that follow.
  void SetFont(const QFont& font);
  void WriteLine(std::u16string_view line);
  // Ends the page; the next line lands at the top of the new page.
  void NewPage();
  // Ends the print job.
  void Close();

 private:
  void DrawRow(const QString& row);
  // Length of the longest front part of text, at least one character, that fits the width.
  [[nodiscard]] qsizetype FittingLength(const QString& text) const;
  // Raises the error of a failed write to the PDF file.
  void CheckFile() const;

  QPrinter& printer_;
  std::unique_ptr<CheckedFileDevice> file_;
  std::unique_ptr<QPdfWriter> pdf_;
  QPagedPaintDevice* device_ = nullptr;  // the printer, or the PDF writer for a PDF file
  QPainter painter_;
  qreal top_ = 0;
};

}  // namespace platform
