/*
 * Builds and runs the info window: a silver dialog with a panel of close, print and save buttons
 * above a fixed-pitch memo that does not wrap. Append and Appendt add lines through
 * AppendMemoLine, with personnel-number and date prefixes taken from Pnr and Datum, which Clear
 * resets. Printing and saving both read the memo back through Lines, so the user's edits are
 * included. A separator line becomes a page break when printed.
 */
#include "common/error.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/DialogHost.h"
#include "common/EventHandler.h"
#include "common/Funcs.h"
#include "common/InfoWindowGlyphs.h"
#include "common/MemoLines.h"
#include "platform/AnsiCodePage.h"
#include "platform/file/FileBytes.h"
#include "platform/file/NativePath.h"
#include "platform/printer/PrinterTextOutput.h"

TFormError* FormError = nullptr;

namespace {

constexpr int kClientWidth = 596;
constexpr int kClientHeight = 364;
constexpr int kPanelHeight = 38;
// This is the panel's frame width; the layout margins are one less, kPanelBorder - 1 = 2 pixels on
// each side.
constexpr int kPanelBorder = 3;
constexpr QSize kButtonSize(32, 30);
constexpr QSize kGlyphSize(24, 24);
constexpr int kSpacerWidth = 12;
constexpr int kFontPoints = 8;
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Character 16 at the start of an appended text selects the separator line. The stored line keeps
// the mark at its front, so printing can still recognise it.
constexpr char16_t kSeparatorMark = u'\x10';
const std::u16string kSeparatorLine = std::u16string(1, kSeparatorMark) + u"----------------";
constexpr std::u16string_view kPrintIndent = u"     ";
constexpr int kBlankLinesBeforeText = 3;
// The save dialog's preset name, on every click.
constexpr std::u16string_view kSaveNamePreset = u"*.TXT";
// Appendt shows a value of at most this many days as a time of day only.
constexpr platform::TDateTime kTimeOnlyLimit = 100.0;

// A flat tool button that shows only its glyph at 24 by 24, inside a fixed 32 by 30 box; the
// parent takes ownership of it.
QToolButton* MakeButton(QWidget* parent, const QIcon& glyph) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setIcon(glyph);
  button->setIconSize(kGlyphSize);
  button->setFixedSize(kButtonSize);
  return button;
}

QWidget* MakeSpacer(QWidget* parent) {
  auto* spacer = new QWidget(parent);
  spacer->setFixedWidth(kSpacerWidth);
  return spacer;
}

// Fixed pitch as the glyphs show it: the font database's flag is false for some monospaced
// fonts (Noto Sans Mono) and a family may resolve to a proportional face.
bool IsMonospaced(const QFont& font) {
  // Compares the advance of 'W' with narrow and wide characters; a proportional face, where 'i' is
  // narrower than 'W', fails at the first one.
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(u'W');
  for (const QChar ch : QStringLiteral("il.m0 ")) {
    if (metrics.horizontalAdvance(ch) != width) return false;
  }
  return true;
}

// "Courier New" where it is monospaced, otherwise the system's fixed font, otherwise the first
// installed family that is monospaced; all at the same size.
QFont MemoFont() {
  QFont font("Courier New", kFontPoints);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (IsMonospaced(font)) return font;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(kFontPoints);
  if (IsMonospaced(fixed)) return fixed;
  for (const QString& family : QFontDatabase::families()) {
    const QFont installed(family, kFontPoints);
    if (IsMonospaced(installed)) return installed;
  }
  return font;
}

}  // namespace

// CustomizeWindowHint with only the title, system menu and close hints leaves out the minimise and
// maximise buttons.
TFormError::TFormError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle("Info");
  setFont(QFont("MS Sans Serif", kFontPoints));
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kSilver);
  windowPalette.setColor(QPalette::WindowText, Qt::black);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  resize(kClientWidth, kClientHeight);

  ElPanel1 = new QFrame(this);
  ElPanel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ElPanel1->setFixedHeight(kPanelHeight);
  auto* panelLayout = new QHBoxLayout(ElPanel1);
  panelLayout->setContentsMargins(kPanelBorder - 1, kPanelBorder - 1, kPanelBorder - 1,
                                  kPanelBorder - 1);
  panelLayout->setSpacing(0);
  BtClose = MakeButton(ElPanel1, CloseGlyph());
  Bevel1 = MakeSpacer(ElPanel1);
  BtDrucken = MakeButton(ElPanel1, PrintGlyph());
  Bevel5 = MakeSpacer(ElPanel1);
  BtSave = MakeButton(ElPanel1, SaveGlyph());
  BtSave->setText("f");
  BtSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Save shows its text beside its glyph, so its width may grow from the button width instead of
  // staying fixed.
  BtSave->setMinimumWidth(kButtonSize.width());
  BtSave->setMaximumWidth(QWIDGETSIZE_MAX);
  Bevel2 = MakeSpacer(ElPanel1);
  // Left to right the order is close, spacer, print, spacer, save, spacer; the stretch after them
  // pushes everything to the left.
  for (QWidget* child : {static_cast<QWidget*>(BtClose), Bevel1, static_cast<QWidget*>(BtDrucken),
                         Bevel5, static_cast<QWidget*>(BtSave), Bevel2}) {
    panelLayout->addWidget(child);
  }
  panelLayout->addStretch();

  MemoAus = new QPlainTextEdit(this);
  MemoAus->setFont(MemoFont());
  MemoAus->setFrameStyle(QFrame::Box | QFrame::Plain);
  MemoAus->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoAus->setTabChangesFocus(true);
  MemoAus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoAus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ElPanel1);
  layout->addWidget(MemoAus);

  // Tab moves from the memo to close, save, then print, which differs from the on-screen order of
  // print before save.
  setTabOrder(MemoAus, BtClose);
  setTabOrder(BtClose, BtSave);
  setTabOrder(BtSave, BtDrucken);

  connect(BtClose, &QToolButton::clicked, this, [this] { RunHandler([this] { BtCloseClick(); }); });
  connect(BtDrucken, &QToolButton::clicked, this,
          [this] { RunHandler([this] { ButtonDruckerClick(); }); });
  connect(BtSave, &QToolButton::clicked, this,
          [this] { RunHandler([this] { ButtonDateiClick(); }); });
}

void TFormError::setVisible(bool visible) {
  // The client area goes to the middle: the frame's size is not known before the first show.
  if (visible && !isVisible() && screen() != nullptr) {
    // Only a change from hidden to shown recentres the window; hiding it, or showing it again
    // while it is visible, leaves its position alone.
    QRect client = geometry();
    client.moveCenter(screen()->availableGeometry().center());
    setGeometry(client);
  }
  QDialog::setVisible(visible);
}

void TFormError::Clear() {
  MemoAus->clear();
  Count = 0;
  Pnr = 0;
  Datum = 0.0;
}

void TFormError::Append(std::u16string s) {
  if (!s.empty() && s.front() == kSeparatorMark) {
    AppendMemoLine(*MemoAus, kSeparatorLine);
  } else {
    std::u16string prefix;
    // Prefixes build up in this order: personnel number, then date, each followed by a blank. With
    // Pnr and Datum both 0, the text goes in unchanged.
    if (Pnr > 0) prefix = u"PersNr." + IntToStrWidth(Pnr, 6) + u" ";
    if (Datum > 0) prefix += platform::DateToStr(Datum) + u" ";
    AppendMemoLine(*MemoAus, prefix + s);
  }
  // Count rises once per call, even when the text holds line breaks and becomes several memo
  // lines.
  ++Count;
}

void TFormError::Appendt(platform::TDateTime t, std::u16string s) {
  if (!ShowTimeStamps) {
    Append(s);
    return;
  }
  // A value up to 100 days gets the first five characters of the time text; a later value gets the
  // first sixteen characters of the date and time text.
  const std::u16string stamp = t <= kTimeOnlyLimit ? platform::TimeToStr(t).substr(0, 5)
                                                   : platform::DateTimeToStr(t).substr(0, 16);
  Append(s + u" (" + stamp + u")");
}

std::u16string TFormError::GetLine(int32_t n) const {
  const std::vector<std::u16string> lines = Lines();
  const std::size_t index = n > 0 ? static_cast<std::size_t>(n) : 0;
  return index < lines.size() ? lines[index] : std::u16string();
}

void TFormError::ButtonDruckerClick() {
  QPrinter printer;
  if (!CurrentDialogHost().RunPrintDialog(printer)) return;
  platform::PrinterTextOutput output(printer);
  output.Rewrite();
  output.SetFont(MemoAus->font());
  for (int i = 0; i < kBlankLinesBeforeText; ++i) output.WriteLine(u"");
  for (const std::u16string& line : Lines()) {
    // A separator line prints nothing itself and starts a new page; every other line is indented
    // by five blanks.
    if (!line.empty() && line.front() == kSeparatorMark) {
      output.NewPage();
    } else {
      output.WriteLine(std::u16string(kPrintIndent) + line);
    }
  }
  output.Close();
}

// The save dialog asks before an existing file is replaced.
void TFormError::ButtonDateiClick() {
  FileDialogOptions options;
  options.confirmOverwrite = true;
  // fileName starts as the pattern *.TXT, which the dialog uses to list files rather than as a
  // name to write.
  std::u16string fileName(kSaveNamePreset);
  if (!CurrentDialogHost().RunSaveDialog(options, fileName)) return;
  // The lines are joined with CR LF, with none after the last, converted to the ANSI code page and
  // written as bytes.
  platform::WriteFileBytes(platform::NativePath(fileName),
                           platform::ToAnsi(JoinLines(Lines(), u"\r\n")));
}

void TFormError::BtCloseClick() { close(); }

// The lines are read fresh from the memo on each call, so user edits count, and a trailing line
// break adds no line.
std::vector<std::u16string> TFormError::Lines() const { return MemoLinesOf(*MemoAus); }
