/*
 * Builds the buttons of the main window's panels. Each one gets a fixed geometry on the panel that
 * owns it. Command buttons use a local QToolButton subclass so that Enter and keypad Enter click
 * them as the space bar does. Grid buttons are plain QToolButtons that never take the keyboard.
 */
#include "app/PanelButtons.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {

// A push button of the top panel: Enter presses it as the space bar does.
class CommandButton final : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Only a bare Enter counts, with the keypad's own modifier allowed. Shift+Enter, say, goes to
    // the base handler unchanged.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) {
      QToolButton::keyPressEvent(event);
      return;
    }
    // A held key repeats: one press is one command.
    if (!event->isAutoRepeat()) click();
    // The event is accepted even for a repeat, so a held Enter does not go on to the parent
    // widget.
    event->accept();
  }
};

constexpr QSize kCommandButtonSize(100, 60);
constexpr int kCommandButtonTop = 4;
constexpr QSize kCommandGlyphSize(24, 24);
constexpr int kCommandFontPoints = 8;

constexpr QSize kGridButtonSize(23, 22);
constexpr int kGridButtonLeft = 2;
constexpr QSize kGridGlyphSize(16, 16);

QString ToQString(std::u16string_view text) {
  // The size is passed explicitly, so the view need not end in a null character.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString CaptionText(std::u16string_view caption) {
  // Only the pair "\r\n" is replaced; a lone "\r" stays in the text.
  return ToQString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QToolButton* MakeCommandButton(QWidget& panel, int left, std::u16string_view caption,
                               std::u16string_view hint, const QIcon& glyph) {
  auto* button = new CommandButton(&panel);
  button->setGeometry(QRect(QPoint(left, kCommandButtonTop), kCommandButtonSize));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIcon(glyph);
  button->setIconSize(kCommandGlyphSize);
  button->setText(CaptionText(caption));
  button->setToolTip(ToQString(hint));
  // StrongFocus lets Tab and a click give the button the keyboard, which the Enter handling needs.
  button->setFocusPolicy(Qt::StrongFocus);
  QFont font = button->font();
  font.setPointSize(kCommandFontPoints);
  font.setBold(true);
  button->setFont(font);
  return button;
}

QToolButton* MakeGridButton(QWidget& panel, int top, std::u16string_view hint, const QIcon& glyph,
                            bool flat) {
  auto* button = new QToolButton(&panel);
  button->setGeometry(QRect(QPoint(kGridButtonLeft, top), kGridButtonSize));
  button->setIcon(glyph);
  button->setIconSize(kGridGlyphSize);
  button->setToolTip(ToQString(hint));
  button->setAutoRaise(flat);
  // NoFocus keeps these buttons out of the tab order, and a click leaves the keyboard where it
  // was.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}
