#pragma once
// The info window: a modal text window whose lines the user can read, edit, print or save as
// a text file. Callers empty it with Clear, add lines with Append and show it with exec().

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DateTimeText.h"

class QFrame;
class QPlainTextEdit;
class QToolButton;

// Appendt adds a time stamp while this is on.
inline constexpr bool ShowTimeStamps = true;

class TFormError : public QDialog {
  Q_OBJECT

 public:
  explicit TFormError(QWidget* parent = nullptr);

  // Removes every line; Count, Pnr and Datum become 0.
  void Clear();
  // Adds s as a line, behind the personnel number and date prefixes; a text beginning with
  // character 16 adds the separator line instead.
  void Append(std::u16string s);
  // Append of s with a time stamp made from t.
  void Appendt(platform::TDateTime t, std::u16string s);
  // Line n counted from 0 (below 0 counts as 0); empty past the end.
  [[nodiscard]] std::u16string GetLine(int32_t n) const;

  void ButtonDruckerClick();
  void ButtonDateiClick();
  void BtCloseClick();

  QFrame* ElPanel1;
  QToolButton* BtClose;
  QWidget* Bevel1;
  QToolButton* BtDrucken;
  QWidget* Bevel5;
  QToolButton* BtSave;
  QWidget* Bevel2;
  QPlainTextEdit* MemoAus;

  // Append calls since creation or the last Clear.
  int32_t Count = 0;
  // Personnel number; above 0 it is written before every line.
  int32_t Pnr = 0;
  // Date; above 0 it is written before every line.
  platform::TDateTime Datum = 0.0;

  // Shows the window in the middle of its screen, each time, rather than over its parent.
  void setVisible(bool visible) override;

 private:
  [[nodiscard]] std::vector<std::u16string> Lines() const;
};

// The program's one info window, created at start-up.
extern TFormError* FormError;
