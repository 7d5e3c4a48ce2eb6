// STUB: replaced by the portable about box and memory report.
#include "dialogs.h"
void AboutBox(AboutRecord*) {}
void ReportNotEnoughMemory() {}
