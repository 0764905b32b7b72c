// "Get data": the customer entries and test records of the instrument into the table.

#include "app/Main.h"

void TFormMain::BtGetDataClick() {}
