// Text files of the CSV commands on real files: whole reads, replacing writes that keep the old
// file on every failure, the advisory locks between instances, and the operating system's
// errors as the runtime's codes and texts.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RuntimeErrors.h"
#include "platform/file/TextFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/ProgramCopies.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFileProbe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::HeldByProbe;
using testsupport::PathArgument;
using testsupport::RunProbe;
using Entries = std::vector<std::string>;

const QString kProbe = QStringLiteral(TEXT_FILE_PROBE);

std::string Bytes(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  return stream ? bytes.str() : "(missing)";
}

// "<code> <message>" of the EInOutError that operation raises, as the probe prints it.
template <typename Operation>
std::string ErrorOf(Operation&& operation) {
  try {
    operation();
  } catch (const platform::EInOutError& error) {
    return std::to_string(error.ErrorCode) + " " + error.what();
  }
  return "(no error)";
}

void Replace(const fs::path& path, std::string_view bytes) {
  platform::ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

// Far beyond one buffer of the writer and the reader.
std::string LargeContent() {
  std::string bytes;
  while (bytes.size() < 300'000) bytes += AllBytes();
  return bytes;
}

class TextFileTest : public ::testing::Test {
 protected:
  [[nodiscard]] fs::path PathOf(const std::string& name) const { return folder_.Path() / name; }

  // Every entry below the folder, links as links, sorted.
  [[nodiscard]] Entries Listing() const {
    Entries entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path())) {
      entries.push_back(entry.path().lexically_relative(folder_.Path()).string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  TempFolder folder_;
};

TEST_F(TextFileTest, ReadGivesEveryByteOfSmallAndLargeFiles) {
  for (const std::string& content : {std::string(), AllBytes(), LargeContent()}) {
    folder_.WriteFile("in.csv", content);
    EXPECT_EQ(platform::ReadFileBytes(PathOf("in.csv")), content);
  }
}

TEST_F(TextFileTest, ReadErrors) {
  EXPECT_EQ(ErrorOf([&] { static_cast<void>(platform::ReadFileBytes(PathOf("missing.csv"))); }),
            "2 Datei nicht gefunden");
}

// A pipe without a writer would keep the reader waiting for good, /dev/zero would never end:
// neither is read. The probe does the reading, so that a reader that waits or runs on fails the
// test (the probe is ended) instead of holding it.
TEST_F(TextFileTest, NoRegularFileIsRefusedUnread) {
  ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
  fs::create_directory(PathOf("folder"));
  fs::create_symlink("/dev/zero", PathOf("zero-link"));
  for (const fs::path& path :
       {PathOf("pipe"), fs::path("/dev/zero"), PathOf("zero-link"), PathOf("folder")}) {
    EXPECT_EQ(RunProbe(kProbe, {"read", PathArgument(path)}), "not a regular file\n") << path;
  }
}

TEST_F(TextFileTest, WriteCreatesANewFileWithTheUsualPermissions) {
  const mode_t previous = ::umask(022);
  Replace(PathOf("new.csv"), LargeContent());
  ::umask(previous);
  EXPECT_EQ(Bytes(PathOf("new.csv")), LargeContent());
  EXPECT_EQ(fs::status(PathOf("new.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(Listing(), Entries{"new.csv"});
}

TEST_F(TextFileTest, WriteReplacesTheContentAndKeepsThePermissions) {
  folder_.WriteFile("old.csv", "an older and much longer content");
  fs::permissions(PathOf("old.csv"), fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write);
  Replace(PathOf("old.csv"), "new");
  EXPECT_EQ(Bytes(PathOf("old.csv")), "new");
  EXPECT_EQ(fs::status(PathOf("old.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
  EXPECT_EQ(Listing(), Entries{"old.csv"});
}

TEST_F(TextFileTest, WriteWithoutCommitLeavesTheOldFileAndNothingBeside) {
  folder_.WriteFile("old.csv", "old");
  {
    platform::ReplacingFile file(PathOf("old.csv"));
    file.Write(LargeContent());
    EXPECT_EQ(Listing().size(), 2u);  // the new content waits beside the old file
  }
  EXPECT_EQ(Bytes(PathOf("old.csv")), "old");
  EXPECT_EQ(Listing(), Entries{"old.csv"});
}

TEST_F(TextFileTest, SymbolicLinkReplacesTheFileItPointsTo) {
  folder_.WriteFile("real/target.csv", "old");
  fs::create_directory(PathOf("links"));
  fs::create_symlink("../real/target.csv", PathOf("links/via.csv"));
  fs::create_symlink(PathOf("links/via.csv"), PathOf("second.csv"));
  fs::create_symlink("new-target.csv", PathOf("real/dangling.csv"));

  Replace(PathOf("second.csv"), "through two links");
  Replace(PathOf("real/dangling.csv"), "created");

  EXPECT_EQ(Bytes(PathOf("real/target.csv")), "through two links");
  EXPECT_EQ(fs::read_symlink(PathOf("links/via.csv")), "../real/target.csv");
  EXPECT_EQ(fs::read_symlink(PathOf("second.csv")), PathOf("links/via.csv"));
  EXPECT_EQ(Bytes(PathOf("real/new-target.csv")), "created");
  EXPECT_TRUE(fs::is_symlink(PathOf("real/dangling.csv")));
  EXPECT_EQ(Listing(), (Entries{"links", "links/via.csv", "real", "real/dangling.csv",
                                "real/new-target.csv", "real/target.csv", "second.csv"}));
}

TEST_F(TextFileTest, NamesThatLinuxAcceptsHaveNoWindowsLengthLimit) {
  // A name of the longest length a folder entry takes, in a path beyond 259 characters.
  const std::string longName = std::string(251, 'n') + ".csv";
  const fs::path deep = PathOf(std::string(200, 'd'));
  fs::create_directory(deep);
  Replace(deep / longName, "x");
  EXPECT_EQ(Bytes(deep / longName), "x");
  EXPECT_EQ(ErrorOf([&] { Replace(deep / (longName + "x"), "x"); }), "3 Ungültiger Dateiname");
}

struct WriteErrorCase {
  const char* name;
  const char* path;
  const char* error;
  friend void PrintTo(const WriteErrorCase& c, std::ostream* out) { *out << c.name; }
};

class TextFileWriteErrorTest : public TextFileTest,
                               public ::testing::WithParamInterface<WriteErrorCase> {};

// Names that fail for root too; nothing is created.
TEST_P(TextFileWriteErrorTest, RaisesTheCodeAndLeavesNothing) {
  folder_.WriteFile("file", "kept");
  fs::create_directory(PathOf("folder"));
  fs::create_symlink("loop", PathOf("loop"));
  EXPECT_EQ(ErrorOf([&] { Replace(PathOf(GetParam().path), "x"); }), GetParam().error);
  EXPECT_EQ(Listing(), (Entries{"file", "folder", "loop"}));
  EXPECT_EQ(Bytes(PathOf("file")), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextFileWriteErrorTest,
    ::testing::Values(WriteErrorCase{"MissingFolder", "missing/out.csv", "3 Ungültiger Dateiname"},
                      WriteErrorCase{"FileAsFolder", "file/out.csv", "3 Ungültiger Dateiname"},
                      WriteErrorCase{"LinkLoop", "loop", "3 Ungültiger Dateiname"},
                      WriteErrorCase{"Folder", "folder", "5 Dateizugriff verweigert"}),
    [](const ::testing::TestParamInfo<WriteErrorCase>& info) { return info.param.name; });

// A device holds no content to keep: it is written directly, never replaced. Root makes a
// device of its own, so that a fault here cannot touch the system's /dev/full.
TEST_F(TextFileTest, DeviceIsWrittenDirectlyAndAFullOneFailsWith112) {
  fs::path full = PathOf("full");
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full = "/dev/full";
  EXPECT_EQ(ErrorOf([&] { Replace(full, "x"); }), "112 E/A-Fehler 112");
  EXPECT_TRUE(fs::is_character_file(full));
  Replace("/dev/null", "x");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(TextFileTest, FileBeingWrittenCanBeNeitherReadNorWrittenBeforeItIsDone) {
  folder_.WriteFile("shared.csv", "old");
  {
    platform::ReplacingFile writer(PathOf("shared.csv"));
    writer.Write("new");
    EXPECT_EQ(ErrorOf([&] { static_cast<void>(platform::ReadFileBytes(PathOf("shared.csv"))); }),
              "32 E/A-Fehler 32");
    EXPECT_EQ(ErrorOf([&] { Replace(PathOf("shared.csv"), "other"); }), "32 E/A-Fehler 32");
    EXPECT_EQ(RunProbe(kProbe, {"read", PathArgument(PathOf("shared.csv"))}), "32 E/A-Fehler 32\n");
    writer.Commit();
  }
  EXPECT_EQ(platform::ReadFileBytes(PathOf("shared.csv")), "new");
  EXPECT_EQ(Listing(), Entries{"shared.csv"});
}

TEST_F(TextFileTest, FileHeldByAnotherInstance) {
  folder_.WriteFile("shared.csv", "old");
  {
    HeldByProbe reader(kProbe, "hold-read", PathOf("shared.csv"));
    ASSERT_EQ(reader.Answer(), "held");
    EXPECT_EQ(platform::ReadFileBytes(PathOf("shared.csv")), "old");
    EXPECT_EQ(ErrorOf([&] { Replace(PathOf("shared.csv"), "new"); }), "32 E/A-Fehler 32");
  }
  {
    HeldByProbe writer(kProbe, "hold-write", PathOf("shared.csv"));
    ASSERT_EQ(writer.Answer(), "held");
    EXPECT_EQ(ErrorOf([&] { static_cast<void>(platform::ReadFileBytes(PathOf("shared.csv"))); }),
              "32 E/A-Fehler 32");
    EXPECT_EQ(ErrorOf([&] { Replace(PathOf("shared.csv"), "new"); }), "32 E/A-Fehler 32");
  }
  EXPECT_EQ(Bytes(PathOf("shared.csv")), "old");
  EXPECT_EQ(Listing(), Entries{"shared.csv"});
}

// The limit is the probe's own; past it the disk counts as full.
TEST_F(TextFileTest, FullDiskKeepsTheOldFileAndLeavesNothing) {
  folder_.WriteFile("old.csv", "old");
  EXPECT_EQ(RunProbe(kProbe, {"--fsize", "4096", "write", PathArgument(PathOf("old.csv")),
                              QString(10000, QLatin1Char('x'))}),
            "112 E/A-Fehler 112\n");
  EXPECT_EQ(Bytes(PathOf("old.csv")), "old");
  EXPECT_EQ(Listing(), Entries{"old.csv"});
}

// Root may write everywhere, so the probe runs as "nobody" then; another user runs it as is.
class TextFileAccessTest : public TextFileTest {
 protected:
  void SetUp() override {
    // Every user may enter the folder of the files.
    fs::permissions(folder_.Path(), kOpenToEveryUser);
    if (::geteuid() != 0) return;
    const std::string answer = RunAsOtherUser({"read", PathArgument(PathOf("missing"))});
    if (answer != "2 Datei nicht gefunden\n") {
      GTEST_SKIP() << "cannot run a program as nobody: " << answer;
    }
  }

  [[nodiscard]] std::string RunAsOtherUser(const QStringList& arguments) const {
    const QString probe = probeCopy_.Of(kProbe);
    if (::geteuid() != 0) return RunProbe(probe, arguments);
    QStringList command = testsupport::AsNobody() << probe << arguments;
    const QString wrapper = command.takeFirst();
    return RunProbe(wrapper, command);
  }

  // The probe to start, which nobody can start wherever the checkout lies.
  const ProgramCopies probeCopy_{{kProbe}};
};

TEST_F(TextFileAccessTest, FolderWithoutWriteAccessKeepsTheOldFileAndLeavesNothing) {
  folder_.WriteFile("locked/old.csv", "old");
  fs::permissions(PathOf("locked"), kOpenToEveryUser);
  if (::geteuid() != 0)
    fs::permissions(PathOf("locked"), fs::perms::owner_write, fs::perm_options::remove);
  fs::permissions(PathOf("locked/old.csv"), fs::perms::others_write | fs::perms::group_write |
                                                fs::perms::owner_write | fs::perms::owner_read |
                                                fs::perms::group_read | fs::perms::others_read);

  EXPECT_EQ(RunAsOtherUser({"write", PathArgument(PathOf("locked/old.csv")), "new"}),
            "5 Dateizugriff verweigert\n");
  EXPECT_EQ(RunAsOtherUser({"write", PathArgument(PathOf("locked/new.csv")), "new"}),
            "5 Dateizugriff verweigert\n");
  EXPECT_EQ(Bytes(PathOf("locked/old.csv")), "old");
  EXPECT_EQ(RunAsOtherUser({"read", PathArgument(PathOf("locked/old.csv"))}), "ok old");
  fs::permissions(PathOf("locked"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Listing(), (Entries{"locked", "locked/old.csv"}));
}

// The folder's entry goes to the disk too once the new file has taken the old one's place: the
// folder is opened for that before, so one that may be written but not read fails the write
// there, with the old file kept.
TEST_F(TextFileAccessTest, FolderThatCannotBeSyncedKeepsTheOldFileAndLeavesNothing) {
  folder_.WriteFile("unlisted/old.csv", "old");
  fs::permissions(PathOf("unlisted/old.csv"), fs::perms::all & ~fs::perms::owner_exec &
                                                  ~fs::perms::group_exec & ~fs::perms::others_exec);
  const fs::perms writeOnly = fs::perms::owner_write | fs::perms::owner_exec |
                              fs::perms::group_write | fs::perms::group_exec |
                              fs::perms::others_write | fs::perms::others_exec;
  fs::permissions(PathOf("unlisted"), writeOnly);

  EXPECT_EQ(RunAsOtherUser({"write", PathArgument(PathOf("unlisted/old.csv")), "new"}),
            "5 Dateizugriff verweigert\n");
  EXPECT_EQ(RunAsOtherUser({"write", PathArgument(PathOf("unlisted/new.csv")), "new"}),
            "5 Dateizugriff verweigert\n");
  fs::permissions(PathOf("unlisted"), fs::perms::owner_all);
  EXPECT_EQ(Bytes(PathOf("unlisted/old.csv")), "old");
  EXPECT_EQ(Listing(), (Entries{"unlisted", "unlisted/old.csv"}));
}

TEST_F(TextFileAccessTest, ReadOnlyFileIsNotReplaced) {
  folder_.WriteFile("open/old.csv", "old");
  fs::permissions(PathOf("open"), fs::perms::all);
  fs::permissions(PathOf("open/old.csv"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(RunAsOtherUser({"write", PathArgument(PathOf("open/old.csv")), "new"}),
            "5 Dateizugriff verweigert\n");
  EXPECT_EQ(Bytes(PathOf("open/old.csv")), "old");
  EXPECT_EQ(Listing(), (Entries{"open", "open/old.csv"}));
}

}  // namespace
