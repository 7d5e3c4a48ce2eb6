// The module's own dialogs that the entry point and the run show.
#pragma once
#include "../core/pi_types.h"

// The about box, owned by the host window of the about record.
void AboutBox(AboutRecord* about);
// The NOT_ENOUGH_MEMORY dialog, modal, centred, without owner.
void ReportNotEnoughMemory();
