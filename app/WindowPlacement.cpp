/*
 * Keeps the main window's geometry in an INI settings file. Each call opens its own QSettings, so
 * restoring and saving share no object.
 */
#include "app/WindowPlacement.h"

#include <QString>
#include <QWidget>

#include "platform/Prefix.h"

namespace {

constexpr char kKeyFolder[] = "Software";
constexpr char kKeyName[] = "Zarel_750_e";
constexpr char kGroup[] = "Main";
constexpr char kGeometry[] = "Geometry";

}  // namespace

std::unique_ptr<QSettings> UserSettings() {
  if (const auto prefix = platform::PrefixFolder()) {
    // With a prefix folder, the path is built by hand and ".ini" appended, keeping those settings
    // apart from the user's.
    const std::filesystem::path file = *prefix / "settings" / kKeyFolder / kKeyName;
    return std::make_unique<QSettings>(QString::fromStdString(file.string() + ".ini"),
                                       QSettings::IniFormat);
  }
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kKeyFolder,
                                     kKeyName);
}

void RestorePlacement(QWidget& window) {
  const auto settings = UserSettings();
  settings->beginGroup(kGroup);
  const QByteArray geometry = settings->value(kGeometry).toByteArray();
  // An empty value means nothing was stored, so the window keeps the geometry it has.
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
}

void SavePlacement(const QWidget& window) {
  const auto settings = UserSettings();
  settings->beginGroup(kGroup);
  // QSettings writes the value to the file at the latest when `settings` is destroyed on return.
  settings->setValue(kGeometry, window.saveGeometry());
}
