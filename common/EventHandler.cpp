/*
 * Runs handlers so that EAbort ends them silently and any other standard exception's message
 * reaches the error box.
 */
#include "common/EventHandler.h"

#include <QString>
#include <exception>

#include "common/divdialogs.h"
#include "platform/RuntimeErrors.h"

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const platform::EAbort&) {
  } catch (const std::exception& error) {
    std::u16string message = QString::fromUtf8(error.what()).toStdU16String();
    // "Fehler" becomes "Fehler."; an empty message stays empty.
    if (!message.empty() && !message.ends_with(u'.')) message += u'.';
    ShowError(message);
  }
}
