#pragma once
// The main window's placement, kept between runs in the user's settings under the key
// "Software\Zarel_750_e", group "Main".

#include <QSettings>
#include <memory>

class QWidget;

// The user's settings at that key: an INI file Software/Zarel_750_e.ini in the user's
// configuration folder ($XDG_CONFIG_HOME, by default ~/.config). With ZAREL_PREFIX set the file
// is <prefix>/settings/Software/Zarel_750_e.ini, so that tests and the demo leave the user's
// own settings alone.
[[nodiscard]] std::unique_ptr<QSettings> UserSettings();

// Puts the window at its stored position, size and state (maximised, full screen); nothing
// happens when none is stored.
void RestorePlacement(QWidget& window);
// Stores the window's position, size and state.
void SavePlacement(const QWidget& window);
