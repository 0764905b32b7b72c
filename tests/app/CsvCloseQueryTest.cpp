// The save question on closing: only for unsaved rows, and the window stays open whenever the
// rows were neither saved nor thrown away.
#include <QAction>

#include "tests/app/CsvFixture.h"

namespace {

using testsupport::DialogCall;
using testsupport::DialogKind;

const DialogCall kSaveQuestion{DialogKind::kConfirmYesNo, u"Save data table ?"};

TEST_F(CsvCommandsTest, CloseAsksNothingWhenNothingChanged) {
  auto form = StartWithTable({MakeRow({"1"})});
  TFormMainProbe::SetModified(*form, false);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(CsvCommandsTest, CloseAsksNothingForAnEmptyTable) {
  // As after "Clear table": modified, but nothing to save.
  auto form = StartWithTable({});
  TFormMainProbe::SetModified(*form, true);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(CsvCommandsTest, CloseAnsweredNoEmptiesTheTableAndCloses) {
  auto form = StartWithTable({MakeRow({"1"}), MakeRow({"2"})});
  host_.QueueConfirm(false);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(host_.Calls(), std::vector<DialogCall>{kSaveQuestion});
  EXPECT_FALSE(form->TableMain.Active());
  EXPECT_TRUE(Files().empty());
  form.reset();
  EXPECT_EQ(RowsInFile(), 0);
}

TEST_F(CsvCommandsTest, CloseAnsweredYesSavesAndCloses) {
  auto form = StartWithTable({MakeRow({"1"})});
  host_.QueueConfirm(true);
  host_.QueueSaveDialog(NameOf("out.csv"));
  EXPECT_TRUE(form->close());
  EXPECT_EQ(Bytes("out.csv"), std::string(kHeader) + "1;;;;;;;;;;;;;;;;;;;\r\n");
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
}

struct UnsavedCase {
  const char* name;
  void (*script)(testsupport::RecordingDialogHost& host, const std::u16string& existing);
  friend void PrintTo(const UnsavedCase& c, std::ostream* out) { *out << c.name; }
};

class CloseWithoutSavingTest : public CsvCommandsTest,
                               public ::testing::WithParamInterface<UnsavedCase> {};

// Closing now would leave the rows to be emptied at the next start: the window stays open and
// asks again on the next close.
TEST_P(CloseWithoutSavingTest, KeepsTheWindowOpenAndTheRowsUnsaved) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("old.csv", "old");
  form->show();
  host_.QueueConfirm(true);
  GetParam().script(host_, NameOf("old.csv"));

  EXPECT_FALSE(form->close());

  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_EQ(Bytes("old.csv"), "old");
  EXPECT_EQ(Files(), std::vector<std::string>{"old.csv"});
  host_.ClearCalls();
  host_.QueueConfirm(false);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(host_.Calls(), std::vector<DialogCall>{kSaveQuestion});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseWithoutSavingTest,
    ::testing::Values(
        UnsavedCase{"SaveDialogCancelled",
                    [](testsupport::RecordingDialogHost& host, const std::u16string&) {
                      host.QueueSaveDialog(std::nullopt);
                    }},
        UnsavedCase{"OverwriteDeclined",
                    [](testsupport::RecordingDialogHost& host, const std::u16string& existing) {
                      host.QueueSaveDialog(existing);
                      host.QueueConfirm(false);
                    }},
        UnsavedCase{"SaveFailed",
                    [](testsupport::RecordingDialogHost& host, const std::u16string& existing) {
                      host.QueueSaveDialog(existing + u"/not a folder.csv");
                    }}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) { return std::string(info.param.name); });

}  // namespace
