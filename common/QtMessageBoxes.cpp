// The message-box half of QtDialogHost.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "common/QtDialogHost.h"

namespace {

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
  QMessageBox box(QApplication::activeWindow());
  PrepareBox(box, QMessageBox::Question, QStringLiteral("Bestätigen"), text);
  QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  // Escape and the close box both answer No.
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogHost::ShowError(const std::u16string& text) {
  ShowMessage(QMessageBox::Critical, QStringLiteral("Fehler"), text);
}

void QtDialogHost::ShowInfo(const std::u16string& text) {
  ShowMessage(QMessageBox::Information, QStringLiteral("Informationen"), text);
}
