#pragma once
// The main window with a fake clipboard, a folder for the CSV files of a test, and the table's
// rows as the 19 byte strings of each.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/MainWindowFixture.h"
#include "tests/support/FakeClipboard.h"

// A row's 19 values in the code page's bytes.
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

inline constexpr char kHeader[] =
    "No;DateTime;CustomerNo;IdleSpeed;IdleCO;IdleNO;IdleNOx;IdleNO2;HighSpeed;HighCO;HighNO;"
    "HighNOx;HighNO2;LoadSpeed;LoadCO;LoadNO;LoadNOx;LoadNO2;Barometer;\r\n";

// The values first, the other fields of the 19 empty.
[[nodiscard]] inline Row MakeRow(std::vector<std::string> values) {
  values.resize(19);
  return values;
}

class CsvCommandsTest : public MainWindowTest {
 protected:
  CsvCommandsTest() { std::filesystem::create_directory(files_); }

  // A started window whose table holds the rows, Modified as after a download.
  [[nodiscard]] std::unique_ptr<TFormMain> StartWithTable(const Rows& rows) {
    CreateDatabase();
    auto form = Start();
    for (const Row& row : rows) {
      form->TableMain.Append();
      for (int i = 0; i < 19; ++i) {
        form->TableMain.Fields().GetField(i).SetAsAnsiString(row[static_cast<std::size_t>(i)]);
      }
      form->TableMain.Post();
    }
    if (!rows.empty()) TFormMainProbe::SetModified(*form, true);
    return form;
  }

  [[nodiscard]] static Rows TableRows(TFormMain& form) {
    Rows rows;
    for (int i = 0; i < form.TableMain.RowCount(); ++i) rows.push_back(form.TableMain.RowAt(i));
    return rows;
  }

  [[nodiscard]] std::filesystem::path PathOf(const std::string& name) const {
    return files_ / name;
  }
  [[nodiscard]] std::u16string NameOf(const std::string& name) const {
    return PathOf(name).u16string();
  }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  [[nodiscard]] std::string Bytes(const std::string& name) const {
    std::ifstream stream(PathOf(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return stream ? bytes.str() : "(missing)";
  }

  // The names in the files' folder, sorted.
  [[nodiscard]] std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(files_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // "Save to file" with the name chosen in the dialog.
  void SaveAs(TFormMain& form, const std::string& name) {
    host_.QueueSaveDialog(NameOf(name));
    form.MnSave->trigger();
  }
  // "Load from file" with the name chosen in the dialog.
  void LoadFrom(TFormMain& form, const std::string& name) {
    host_.QueueOpenDialog(NameOf(name));
    form.Open1->trigger();
  }
  // "Load from file" over unsaved rows: "Save data table ?" answered No, then the name chosen.
  void LoadDiscarding(TFormMain& form, const std::string& name) {
    host_.QueueConfirm(false);
    LoadFrom(form, name);
  }

  std::filesystem::path files_ = folder_.Path() / "files";
  testsupport::FakeClipboard clipboard_;
  testsupport::ScopedClipboard installedClipboard_{clipboard_};
};
