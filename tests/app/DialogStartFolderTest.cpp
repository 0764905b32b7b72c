// The folder the CSV dialogs start in while nothing was chosen in them: the program folder, or
// the user's home folder when the program folder cannot be written, as when it is installed.
#include <QAction>
#include <QDir>

#include "tests/app/CsvFixture.h"
#include "tests/support/ChildRun.h"

namespace {

using std::filesystem::perms;

// Run by a user other than root, to whom the folder's permissions apply.
TEST_F(CsvCommandsTest, DialogsStartInTheProgramFolderOnlyWhenItCanBeWritten) {
  if (testsupport::RerunCurrentTestAsNonRoot()) return;
  const std::u16string home = (QDir::homePath() + u'/').toStdU16String();
  const struct {
    const char* name;
    perms permissions;
    bool startsInProgramFolder;
  } cases[] = {
      {"writable", perms::owner_all, true},
      {"read-only, as installed", perms::owner_read | perms::owner_exec, false},
  };
  // A cancelled dialog has nothing chosen in it: each case finds it so. An empty table is
  // loaded over without a question.
  auto form = StartWithTable({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path program = folder_.Path() / c.name;
    std::filesystem::create_directory(program);
    std::filesystem::permissions(program, c.permissions);
    const std::u16string progpfad =
        (QString::fromStdString(program.string()) + u'/').toStdU16String();
    const std::u16string expected = c.startsInProgramFolder ? progpfad : home;
    TFormMainProbe::SetProgpfad(*form, progpfad);
    host_.QueueSaveDialog(std::nullopt);
    form->MnSave->trigger();
    host_.QueueOpenDialog(std::nullopt);
    form->Open1->trigger();
    ASSERT_EQ(host_.Calls().size(), 2u);
    for (const testsupport::DialogCall& call : host_.Calls()) {
      EXPECT_EQ(call.options.initialDir, expected);
    }
    host_.ClearCalls();
    std::filesystem::permissions(program, perms::owner_all);
  }
}

}  // namespace
