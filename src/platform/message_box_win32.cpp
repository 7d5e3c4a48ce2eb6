// The stop-icon message box, over the window that is active (the dialog).
#include <windows.h>

#include "message_box.h"

void ShowStopMessage(const char* text) {
    MessageBoxA(GetActiveWindow(), text != nullptr ? text : "", "Lustrata", MB_ICONSTOP | MB_OK);
}
