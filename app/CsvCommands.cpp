// The table as a CSV file and on the clipboard, and the save question on closing.

#include <filesystem>
#include <string>
#include <vector>

#include "app/CsvFormat.h"
#include "app/DialogStartFolder.h"
#include "app/Main.h"
#include "common/Clipboard.h"
#include "common/divdialogs.h"
#include "platform/AnsiCodePage.h"
#include "platform/file/NativePath.h"
#include "platform/file/TextFile.h"

namespace {

// True for an existing file, false for a missing one and for a folder.
bool FileExists(const std::u16string& name) {
  std::error_code error;
  const std::filesystem::path path = platform::NativePath(name);
  return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

// The field names, the header line's texts.
std::vector<std::u16string> FieldNames(const platform::FieldList& fields) {
  std::vector<std::u16string> names;
  for (int i = 0; i < fields.Count(); ++i) names.push_back(fields.GetField(i).FieldName());
  return names;
}

// The current row's texts.
std::vector<std::u16string> RowTexts(const platform::FieldList& fields) {
  std::vector<std::u16string> texts;
  for (int i = 0; i < fields.Count(); ++i) texts.push_back(fields.GetField(i).AsString());
  return texts;
}

// The current row's values as the fields hold them, in the ANSI code page: the file's bytes,
// without a way through UTF-16 and back, which gives every byte back as it was.
void ReadRowValues(const platform::FieldList& fields, std::vector<std::string>& values) {
  values.resize(static_cast<std::size_t>(fields.Count()));
  for (int i = 0; i < fields.Count(); ++i) {
    values[static_cast<std::size_t>(i)] = fields.GetField(i).AsAnsiString();
  }
}

// Runs the dialog, from the program folder as long as nothing was chosen in it; a confirmed
// name becomes Filename.
bool ChooseFile(FileDialog& dialog, const std::u16string& Progpfad, std::u16string& Filename) {
  if (dialog.FileName.empty()) dialog.InitialDir = DialogStartFolder(Progpfad);
  if (!dialog.Execute()) return false;
  Filename = dialog.FileName;
  return true;
}

}  // namespace

void TFormMain::SaveCsv() {
  if (FileExists(Filename) && !ConfirmYesNo(u"File " + Filename + u" exists! Overwrite ?")) return;
  platform::ReplacingFile file(platform::NativePath(Filename));
  platform::FieldList& fields = TableMain.Fields();
  // One read of the file for the whole walk; the grid follows the cursor once it is done.
  platform::Table::Batch batch(TableMain);
  TableMain.First();
  file.Write(platform::ToAnsi(CsvTextLine(FieldNames(fields))));
  std::vector<std::string> values;
  while (!TableMain.Eof()) {
    ReadRowValues(fields, values);
    file.Write(CsvFileLine(values));
    TableMain.Next();
  }
  batch.Commit();
  file.Commit();
  Modified = false;
}

void TFormMain::LoadCsv() {
  if (!FileExists(Filename)) {
    ShowError(u"File " + Filename + u" does not exist!");
    return;
  }
  std::vector<std::string> lines;
  try {
    lines = CsvFileLines(platform::ReadFileBytes(platform::NativePath(Filename)));
  } catch (const platform::ENotRegularFile&) {
    ShowError(u"File " + Filename + u" is not a regular file!");
    return;
  }
  EmptyTableMain();
  platform::FieldList& fields = TableMain.Fields();
  platform::Table::Batch batch(TableMain);
  // The first line is the header, whatever it holds.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::u16string line = platform::FromAnsi(lines[i]);
    int32_t position = 1;
    TableMain.Append();
    for (int field = 0; field < fields.Count(); ++field) {
      fields.GetField(field).SetAsString(NextCsvField(line, position));
    }
    // A row the file does not take must not stay to fail every later move of the table.
    TableMain.PostOrCancel();
  }
  batch.Commit();
  Modified = false;
}

void TFormMain::btClipboardClick() {
  Clipboard& clipboard = CurrentClipboard();
  clipboard.Open();
  platform::FieldList& fields = TableMain.Fields();
  platform::Table::Batch batch(TableMain);
  TableMain.First();
  std::u16string text = CsvTextLine(FieldNames(fields));
  while (!TableMain.Eof()) {
    text += CsvTextLine(RowTexts(fields));
    TableMain.Next();
  }
  TableMain.First();
  batch.Commit();
  clipboard.SetAsText(text);
}

void TFormMain::Open1Click() {
  // Asked before the open dialog, so that the save's file is not taken for the one to load.
  if (AskToSaveTable() == SaveQuestion::kNotSaved) return;
  if (ChooseFile(OpenDialog, Progpfad, Filename)) LoadCsv();
}

void TFormMain::MnSaveClick() {
  if (ChooseFile(SaveDialog, Progpfad, Filename)) SaveCsv();
}

TFormMain::SaveQuestion TFormMain::AskToSaveTable() {
  if (!Modified || TableMain.RecordCount() <= 0) return SaveQuestion::kNothingToLose;
  if (!ConfirmYesNo(u"Save data table ?")) return SaveQuestion::kDeclined;
  MnSaveClick();
  return Modified ? SaveQuestion::kNotSaved : SaveQuestion::kNothingToLose;
}

void TFormMain::FormCloseQuery(bool& CanClose) {
  switch (AskToSaveTable()) {
    case SaveQuestion::kNothingToLose:
      break;
    case SaveQuestion::kDeclined:
      CloseAndEmptyTableMain();
      break;
    case SaveQuestion::kNotSaved:
      // Closing would leave the rows to be emptied at the next start.
      CanClose = false;
      break;
  }
}
