#pragma once
// A text file assigned to a printer: each written line is drawn in the canvas font below the
// previous one, from the top left corner of the printable area on. A line wider than the page
// goes on in the next line, a full page goes on on a new page. Every failure raises
// EInOutError.

#include <QPainter>
#include <string_view>

class QFont;
class QPrinter;

namespace platform {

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

  QPrinter& printer_;
  QPainter painter_;
  qreal top_ = 0;
};

}  // namespace platform
