// The table as a CSV file and on the clipboard, and the save question on closing.

#include "app/Main.h"

void TFormMain::btClipboardClick() {}
void TFormMain::Open1Click() {}
void TFormMain::MnSaveClick() {}
void TFormMain::FormCloseQuery(bool& /*CanClose*/) {}
