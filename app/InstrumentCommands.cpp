// The instrument's info, and the clearing of its memory, whole or keeping its customer entries.

#include "app/Main.h"

void TFormMain::BtInfoClick() {}
void TFormMain::BtEmptyClick() {}
void TFormMain::btclearmessClick() {}
