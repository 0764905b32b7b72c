/*
 * Forwards each message box to the DialogHost that CurrentDialogHost returns at the time of the
 * call.
 */
#include "common/divdialogs.h"

#include "common/DialogHost.h"

bool ConfirmYesNo(const std::u16string& text) { return CurrentDialogHost().ConfirmYesNo(text); }

void ShowError(const std::u16string& text) { CurrentDialogHost().ShowError(text); }

void ShowInfo(const std::u16string& text) { CurrentDialogHost().ShowInfo(text); }
