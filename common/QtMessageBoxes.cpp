// The message-box half of QtDialogHost.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "common/QtDialogHost.h"

namespace {

// A question that only its buttons answer. Escape and a request to close the window do nothing
// (a message box would otherwise take its No button for them), and the title bar offers no
// close button where the window manager honours that.
class AnswerOnlyBox final : public QMessageBox {
 public:
  explicit AnswerOnlyBox(QWidget* parent) : QMessageBox(parent) {
    setWindowFlag(Qt::CustomizeWindowHint);
    setWindowFlag(Qt::WindowTitleHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// A modal box over the active window, text shown as plain text.
void PrepareBox(QMessageBox& box, QMessageBox::Icon icon, const QString& title,
                const std::u16string& text) {
  box.setIcon(icon);
  box.setWindowTitle(title);
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdU16String(text));
}

void ShowMessage(QMessageBox::Icon icon, const QString& title, const std::u16string& text) {
  QMessageBox box(QApplication::activeWindow());
  PrepareBox(box, icon, title, text);
  box.setEscapeButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
  box.exec();
}

}  // namespace

bool QtDialogHost::ConfirmYesNo(const std::u16string& text) {
  AnswerOnlyBox box(QApplication::activeWindow());
  PrepareBox(box, QMessageBox::Question, QStringLiteral("Bestätigen"), text);
  QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogHost::ShowError(const std::u16string& text) {
  ShowMessage(QMessageBox::Critical, QStringLiteral("Fehler"), text);
}

void QtDialogHost::ShowInfo(const std::u16string& text) {
  ShowMessage(QMessageBox::Information, QStringLiteral("Informationen"), text);
}
