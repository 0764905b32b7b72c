// The save question before unsaved rows go, on closing and on loading: only for unsaved rows, and
// the window stays open, or the load does not happen, whenever the rows were neither saved nor
// thrown away.
#include <QAction>
#include <QToolButton>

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

// Yes to "Save data table ?", and then nothing saved.
const auto kNothingSaved = ::testing::Values(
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
                }});

std::string CaseName(const ::testing::TestParamInfo<UnsavedCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithoutSavingTest, kNothingSaved, CaseName);

class LoadWithoutSavingTest : public CloseWithoutSavingTest {};

// The rows to load would replace the unsaved ones: the load does not happen.
TEST_P(LoadWithoutSavingTest, LeavesTheRowsUnsavedAndLoadsNothing) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("old.csv", "old");
  WriteBytes("in.csv", std::string(kHeader) + "2;\r\n");
  host_.QueueConfirm(true);
  GetParam().script(host_, NameOf("old.csv"));

  form->Open1->trigger();

  EXPECT_EQ(host_.Calls().front(), kSaveQuestion);
  EXPECT_TRUE(host_.Texts(DialogKind::kOpenDialog).empty());
  EXPECT_TRUE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"1"})});
  EXPECT_EQ(Bytes("old.csv"), "old");
  EXPECT_EQ(Files(), (std::vector<std::string>{"in.csv", "old.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, LoadWithoutSavingTest, kNothingSaved, CaseName);

TEST_F(CsvCommandsTest, LoadAnsweredYesSavesTheRowsThenLoads) {
  auto form = StartWithTable({MakeRow({"1"})});
  WriteBytes("in.csv", std::string(kHeader) + "2;\r\n");
  host_.QueueConfirm(true);
  host_.QueueSaveDialog(NameOf("out.csv"));
  host_.QueueOpenDialog(NameOf("in.csv"));

  form->Open1->trigger();

  EXPECT_EQ(host_.Calls(),
            (std::vector<DialogCall>{
                kSaveQuestion, {DialogKind::kSaveDialog, u""}, {DialogKind::kOpenDialog, u""}}));
  EXPECT_EQ(Bytes("out.csv"), std::string(kHeader) + "1;;;;;;;;;;;;;;;;;;;\r\n");
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"2"})});
  EXPECT_FALSE(TFormMainProbe::Modified(*form));
  EXPECT_EQ(TFormMainProbe::Filename(*form), NameOf("in.csv"));
}

// Saved rows, and a table with nothing in it to save, are replaced without a question.
TEST_F(CsvCommandsTest, LoadAsksNothingWithoutUnsavedRows) {
  auto form = StartWithTable({MakeRow({"1"})});
  TFormMainProbe::SetModified(*form, false);
  WriteBytes("in.csv", std::string(kHeader) + "2;\r\n");
  LoadFrom(*form, "in.csv");
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"2"})});

  host_.QueueConfirm(true);  // "Clear table": modified, but nothing to save
  form->BtClear->click();
  LoadFrom(*form, "in.csv");
  EXPECT_EQ(TableRows(*form), Rows{MakeRow({"2"})});
  EXPECT_EQ(host_.Calls(), (std::vector<DialogCall>{{DialogKind::kOpenDialog, u""},
                                                    {DialogKind::kConfirmYesNo,
                                                     u"Do you really want to clear the table ?"},
                                                    {DialogKind::kOpenDialog, NameOf("in.csv")}}));
}

}  // namespace
