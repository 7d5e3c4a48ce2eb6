// STUB: replaced by the message dialogs.
#include "message_dialogs.h"
void SetMessageParameters(const char*, const char*, const char*, const char*) {}
void ReplacePlaceholders(char*, size_t) {}
int ShowMessageDialog(const char*) { return 1; }
