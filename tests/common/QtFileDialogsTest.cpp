// The real Qt file dialogs, opened offscreen and answered by typing a name as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/QtDialogHost.h"
#include "tests/support/Utf16Printing.h"

// Readable failure messages for Qt strings and string lists.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using Step = std::function<void(QFileDialog&)>;

// Runs each step on the file dialog that is open when the step's turn comes; a step that
// closes the dialog hands over to the next one once a dialog is shown again. The dialog's own
// questions are answered in order from answers; one with no answer left fails the test.
class DialogScript : public QObject {
 public:
  explicit DialogScript(std::vector<Step> steps,
                        std::vector<QMessageBox::StandardButton> answers = {})
      : steps_(std::move(steps)), answers_(std::move(answers)) {
    qApp->installEventFilter(this);
  }
  ~DialogScript() override {
    qApp->removeEventFilter(this);
    EXPECT_EQ(next_, steps_.size()) << "steps left unused";
    EXPECT_EQ(nextAnswer_, answers_.size()) << "questions expected but not asked";
  }

  // The texts of the questions the dialog asked.
  [[nodiscard]] const QStringList& Questions() const { return questions_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
      QTimer::singleShot(0, dialog, [this, dialog] { RunNextStep(*dialog); });
    } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      QTimer::singleShot(0, box, [this, box] { Answer(*box); });
    }
    return false;
  }

 private:
  void RunNextStep(QFileDialog& dialog) {
    if (next_ == steps_.size()) {
      ADD_FAILURE() << "a file dialog opened with no step left";
      dialog.reject();
      return;
    }
    steps_[next_++](dialog);
  }

  void Answer(QMessageBox& box) {
    questions_ << box.text();
    if (nextAnswer_ == answers_.size()) {
      ADD_FAILURE() << "the file dialog asked: " << box.text().toStdString();
      box.reject();
      return;
    }
    QAbstractButton* button = box.button(answers_[nextAnswer_++]);
    ASSERT_NE(button, nullptr);
    button->click();
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<QMessageBox::StandardButton> answers_;
  std::size_t nextAnswer_ = 0;
  QStringList questions_;
};

QLineEdit* NameBox(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// Types name into the name box and presses Enter.
Step Type(const QString& name) {
  return [name](QFileDialog& dialog) {
    QLineEdit* box = NameBox(dialog);
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
    // A dialog that stayed open for no step of the script must not hang the test.
    if (dialog.isVisible() && !name.contains(u'*')) {
      ADD_FAILURE() << "the dialog did not take " << name.toStdString();
      dialog.reject();
    }
  };
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  QtFileDialogsTest() {
    // The dialogs keep their state in the user's Qt settings: not those of the real user.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QFile(In("data.csv")).open(QIODevice::WriteOnly);
    QFile(In("README")).open(QIODevice::WriteOnly);
    QFile(In("notes.txt")).open(QIODevice::WriteOnly);
  }

  QString In(const QString& name) const { return QDir(dir.path()).filePath(name); }
  std::u16string In16(const QString& name) const { return In(name).toStdU16String(); }
  FileDialogOptions CsvOptions() const {
    return {dir.path().toStdU16String(), u"CSV file|*.csv|All files|*.*", u".CSV"};
  }

  QTemporaryDir settingsDir;
  QTemporaryDir dir;
  QtDialogHost host;
};

TEST_F(QtFileDialogsTest, FilterInitialFolderAndPresetName) {
  const struct {
    const char* name;
    std::u16string preset;
    QString shownName;
  } cases[] = {
      {"no preset", u"", ""},
      {"name in the initial folder", u"last.csv", "last.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string fileName = c.preset;
    DialogScript script({[&](QFileDialog& dialog) {
      EXPECT_EQ(dialog.nameFilters(), (QStringList{"CSV file (*.csv)", "All files (*)"}));
      EXPECT_EQ(dialog.selectedNameFilter(), "CSV file (*.csv)");
      EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
      EXPECT_EQ(NameBox(dialog)->text(), c.shownName);
      dialog.reject();
    }});
    EXPECT_FALSE(host.RunSaveDialog(CsvOptions(), fileName));
    EXPECT_EQ(fileName, c.preset);  // a cancelled dialog leaves the name alone
  }
}

TEST_F(QtFileDialogsTest, SaveDialogAddsTheDefaultExtensionAndAsksNothing) {
  const struct {
    QString typed;
    QString chosen;
  } cases[] = {
      {"out", "out.CSV"},
      {"out.txt", "out.txt"},
      {"data.csv", "data.csv"},  // an existing file is taken without a question
      {"README", "README.CSV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    std::u16string fileName;
    DialogScript script({Type(c.typed)});
    EXPECT_TRUE(host.RunSaveDialog(CsvOptions(), fileName));
    EXPECT_EQ(fileName, In16(c.chosen));
  }
}

TEST_F(QtFileDialogsTest, OpenDialogTakesNamesOfFilesThatDoNotExist) {
  const struct {
    QString typed;
    QString chosen;
  } cases[] = {
      {"data.csv", "data.csv"},
      {"missing.csv", "missing.csv"},
      {"missing", "missing.CSV"},
      {"README", "README"},  // an existing file keeps its name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    std::u16string fileName;
    DialogScript script({Type(c.typed)});
    EXPECT_TRUE(host.RunOpenDialog(CsvOptions(), fileName));
    EXPECT_EQ(fileName, In16(c.chosen));
  }
}

// The info window's save dialog asks before it takes the name of an existing file: No leaves
// the dialog open, Yes takes the name. The name of a new file is taken unasked.
TEST_F(QtFileDialogsTest, SaveDialogToldToAsksBeforeAnExistingFileIsReplaced) {
  FileDialogOptions options;
  options.initialDir = dir.path().toStdU16String();
  options.confirmOverwrite = true;
  std::u16string fileName;
  {
    DialogScript script({[](QFileDialog& dialog) {
                          QLineEdit* box = NameBox(dialog);
                          ASSERT_NE(box, nullptr);
                          QTest::keyClicks(box, "notes.txt");
                          QTest::keyClick(box, Qt::Key_Return);
                          EXPECT_TRUE(dialog.isVisible()) << "taken although the answer was No";
                          Type("notes.txt")(dialog);
                        }},
                        {QMessageBox::No, QMessageBox::Yes});
    EXPECT_TRUE(host.RunSaveDialog(options, fileName));
    EXPECT_EQ(fileName, In16("notes.txt"));
    ASSERT_EQ(script.Questions().size(), 2);
    EXPECT_TRUE(script.Questions()[0].contains("notes.txt")) << script.Questions()[0].toStdString();
  }
  fileName.clear();
  DialogScript unasked({Type("new.txt")});
  EXPECT_TRUE(host.RunSaveDialog(options, fileName));
  EXPECT_EQ(fileName, In16("new.txt"));
}

// A name with wildcards lists the files it matches and is never chosen as a file itself, as
// the info window's preset "*.TXT".
TEST_F(QtFileDialogsTest, NameWithWildcardsListsFilesByIt) {
  std::u16string fileName = u"*.TXT";
  DialogScript script({[](QFileDialog& dialog) {
                         EXPECT_EQ(dialog.selectedNameFilter(), "*.TXT");
                         EXPECT_EQ(dialog.directory().absolutePath(),
                                   QDir::current().absolutePath());
                         EXPECT_EQ(NameBox(dialog)->text(), "");
                         Type("*.log")(dialog);
                       },
                       [this](QFileDialog& dialog) {
                         EXPECT_EQ(dialog.selectedNameFilter(), "*.log");
                         Type(In("info.txt"))(dialog);
                       }});
  EXPECT_TRUE(host.RunSaveDialog({}, fileName));
  EXPECT_EQ(fileName, In16("info.txt"));
}

}  // namespace

namespace {

// The print dialog offers no page range and no selection: the info window prints every line.
TEST(QtPrintDialogTest, OffersNeitherPageRangeNorSelection) {
  QtDialogHost host;
  QPrinter printer;
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
    checked = true;
    dialog->reject();
  });

  EXPECT_FALSE(host.RunPrintDialog(printer));
  EXPECT_TRUE(checked);
}

}  // namespace
