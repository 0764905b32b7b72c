// A new file put into place without replacing a file there, with the system's calls replaced,
// and on the real file system with the steps before each fallback made to fail as a file system
// without them does.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/file/NewFilePlacement.h"
#include "tests/support/NotOurFiles.h"
#include "tests/support/TempFolder.h"

namespace {

// What the stand-in calls answer, one call after the other: 0, or an errno value. The check for
// a file at the name answers 0 where one is there.
std::vector<int> answers;
std::vector<std::string> calls;

// Logs the call by name and takes the answer at the same position. A call beyond the scripted
// answers throws std::out_of_range from at(), so an unexpected extra step fails the case.
int Answer(const char* call) {
  calls.push_back(call);
  const int answer = answers.at(calls.size() - 1);
  if (answer == 0) return 0;
  errno = answer;
  return -1;
}

int StandInRenameNoReplace(const char*, const char*) { return Answer("renameat2"); }
int StandInLink(const char*, const char*) { return Answer("link"); }
int StandInUnlink(const char*) { return Answer("unlink"); }
int StandInLstat(const char*, struct stat*) { return Answer("lstat"); }
int StandInRename(const char*, const char*) { return Answer("rename"); }

// The cases trace this order. First comes renameat2 without replace. On EINVAL, ENOSYS or
// EOPNOTSUPP it links the new name and then unlinks the old one. If link answers EPERM, EOPNOTSUPP
// or ENOSYS, it calls lstat and does a plain rename only when lstat reports ENOENT. Any other
// error ends the placement with that error, and so does lstat finding a file (answer 0, giving
// EEXIST). An unlink failure after a good link still counts as success.
TEST(NewFilePlacementTest, FallsBackOnlyWhereTheFileSystemLacksAStepAndNeverReplaces) {
  const struct {
    const char* name;
    std::vector<int> answers;
    std::vector<std::string> calls;
    int error;
  } cases[] = {
      {"renamed", {0}, {"renameat2"}, 0},
      {"no flag (EINVAL): linked", {EINVAL, 0, 0}, {"renameat2", "link", "unlink"}, 0},
      {"no flag (ENOSYS): linked", {ENOSYS, 0, 0}, {"renameat2", "link", "unlink"}, 0},
      {"no flag (EOPNOTSUPP): linked", {EOPNOTSUPP, 0, 0}, {"renameat2", "link", "unlink"}, 0},
      // The file is in place; only its second name stays.
      {"linked, the old name stays", {EINVAL, 0, EACCES}, {"renameat2", "link", "unlink"}, 0},
      {"no links (EPERM): renamed once the name is free",
       {EINVAL, EPERM, ENOENT, 0},
       {"renameat2", "link", "lstat", "rename"},
       0},
      {"no links (EOPNOTSUPP): renamed once the name is free",
       {EINVAL, EOPNOTSUPP, ENOENT, 0},
       {"renameat2", "link", "lstat", "rename"},
       0},
      {"no links (ENOSYS): renamed once the name is free",
       {ENOSYS, ENOSYS, ENOENT, 0},
       {"renameat2", "link", "lstat", "rename"},
       0},
      {"a file at the name: the rename fails", {EEXIST}, {"renameat2"}, EEXIST},
      {"a file at the name: the link fails", {EINVAL, EEXIST}, {"renameat2", "link"}, EEXIST},
      {"a file at the name: the check fails",
       {EINVAL, EPERM, 0},
       {"renameat2", "link", "lstat"},
       EEXIST},
      {"disk full at the rename", {ENOSPC}, {"renameat2"}, ENOSPC},
      {"no access at the rename", {EACCES}, {"renameat2"}, EACCES},
      {"disk full at the link", {EINVAL, ENOSPC}, {"renameat2", "link"}, ENOSPC},
      {"no access at the link", {EINVAL, EACCES}, {"renameat2", "link"}, EACCES},
      {"no access at the check", {EINVAL, EPERM, EACCES}, {"renameat2", "link", "lstat"}, EACCES},
      {"disk full at the checked rename",
       {EINVAL, EPERM, ENOENT, ENOSPC},
       {"renameat2", "link", "lstat", "rename"},
       ENOSPC},
  };
  // Built in the field order of PlacementCalls: rename without replace, link, unlink, lstat,
  // rename.
  const platform::PlacementCalls standIns = {StandInRenameNoReplace, StandInLink, StandInUnlink,
                                             StandInLstat, StandInRename};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers = c.answers;
    calls.clear();
    // Both the returned error and the exact sequence of calls must match, so a missing or extra
    // step fails just as a wrong result does.
    EXPECT_EQ(platform::PlaceNewFile(".new", "file", standIns), c.error);
    EXPECT_EQ(calls, c.calls);
  }
}

// Answers EINVAL as the no-replace rename does where the flag is lacking, which sends PlaceNewFile
// to its link step.
int NoFlag(const char*, const char*) {
  errno = EINVAL;
  return -1;
}
// Answers EPERM as link does where hard links are not supported, which sends PlaceNewFile on to
// the checked rename.
int NoLinks(const char*, const char*) {
  errno = EPERM;
  return -1;
}

// Forcing the earlier steps to fail runs each of the three paths on real files. The first
// placement must move the content into the free name, and the second must return EEXIST and leave
// both files untouched.
TEST(NewFilePlacementTest, EachStepPutsTheFileInPlaceButLeavesAFileThere) {
  platform::PlacementCalls withoutFlag = platform::SystemPlacementCalls();
  withoutFlag.renameNoReplace = NoFlag;
  platform::PlacementCalls withoutLinks = withoutFlag;
  withoutLinks.link = NoLinks;
  const struct {
    const char* name;
    platform::PlacementCalls calls;
  } cases[] = {
      {"the rename that never replaces", platform::SystemPlacementCalls()},
      {"the link", withoutFlag},
      {"the checked rename", withoutLinks},
  };
  using Files = std::map<std::string, std::string>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.WriteFile(".new", "new");
    EXPECT_EQ(platform::PlaceNewFile(folder.Path() / ".new", folder.Path() / "file", c.calls), 0);
    EXPECT_EQ(testsupport::FolderSnapshot(folder.Path()), (Files{{"file", "new"}}));

    folder.WriteFile(".new", "newer");
    EXPECT_EQ(platform::PlaceNewFile(folder.Path() / ".new", folder.Path() / "file", c.calls),
              EEXIST);
    EXPECT_EQ(testsupport::FolderSnapshot(folder.Path()),
              (Files{{".new", "newer"}, {"file", "new"}}));
  }
}

}  // namespace
