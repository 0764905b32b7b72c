#include "common/ShellOpen.h"

#include <filesystem>
#include <string_view>

#include "common/Funcs.h"
#include "common/divdialogs.h"
#include "platform/file/NativePath.h"
#include "platform/shell/Shell.h"

namespace {

constexpr std::u16string_view kMailtoPrefix = u"mailto:";
constexpr std::u16string_view kHttpPrefix = u"http://";
// The shell's code for a call that failed without a code of its own.
constexpr int32_t kShellCallFailed = 32;

struct ShellErrorRow {
  int32_t code;
  std::u16string_view text;
};

constexpr ShellErrorRow kShellErrorTexts[] = {
    {0, u"Zuwenig Speicher, Anwendung zerstört oder Relokationswerte ungültig"},
    {2, u"Datei nicht gefunden"},
    {3, u"Verzeichnis nicht gefunden."},
    {5, u"Gescheiterter dynamischer Link"},
    {6, u"Bibliothek forderte separate Datensegmente für jede Task an."},
    {8, u"Zuwenig Speicher, um die Anwendung zu starten."},
    {10, u"Falsche Windows-Version."},
    {11, u"Ungültige ausführbare Anwendnung."},
    {12, u"Anwendung für ein anderes Betriebssystem."},
    {13, u"Anwendung für MS-DOS 4.0."},
    {14, u"Typ der ausführbaren Datei unbekannt."},
    {15, u"Versuch, eine Real-Mode-Anwendung (frühere Windows-Version) zu laden."},
    {16, u"Versuch, eine zweite Instanz zu laden."},
    {19, u"Versuch, eine komprimierte ausführbare Datei zu laden."},
    {20, u"Ungültige dynamische Linkbibliothek (DLL)."},
    {21, u"Anwendung benötigt Windows-32-Bit-Erweiterungen."},
};

// All four tests are made on every call; symbolic links are followed.
bool IsAccepted(const std::u16string& target) {
  const bool mailto = target.starts_with(kMailtoPrefix);
  const bool http = target.starts_with(kHttpPrefix);
  std::error_code error;
  const auto status = std::filesystem::status(platform::NativePath(target), error);
  const bool file = std::filesystem::exists(status) && !std::filesystem::is_directory(status);
  const bool folder = std::filesystem::is_directory(status);
  return mailto || http || file || folder;
}

// The target in double quotes, up to a null character within it, as the shell takes it.
// Unlike the 256-character buffer of the Windows shell there is no length limit: paths on
// Linux run far longer, and a cut target would name another file or none.
std::u16string ShellTargetOf(const std::u16string& target) {
  const std::u16string quoted = u"\"" + target + u"\"";
  return quoted.substr(0, quoted.find(u'\0'));
}

int32_t CallShell(const std::u16string& target) {
  try {
    const int32_t code = platform::CurrentShell().Open(ShellTargetOf(target));
    return code < 0 ? kShellCallFailed : code;
  } catch (...) {
    return kShellCallFailed;
  }
}

}  // namespace

bool ShellOpen(std::u16string Target) {
  if (!IsAccepted(Target)) {
    ShowError(u"Datei " + Target + u" nicht gefunden!");
    return false;
  }
  const int32_t code = CallShell(Target);
  if (code > kShellCallFailed) return true;
  ShowInfo(ShellErrorText(code));
  return false;
}

std::u16string ShellErrorText(int32_t Code) {
  for (const ShellErrorRow& row : kShellErrorTexts) {
    if (row.code == Code) return std::u16string(row.text);
  }
  if (Code > kShellCallFailed) return {};
  return u"Ausführungsfehler " + IntToStrWidth(Code, 0);
}
