// Shows a filled-in message dialog. texts holds the dialog's static texts
// (ids 99, 100, 101 in order; null when absent) after placeholder
// replacement. Returns the id of the button that closed it (1 = Cancel).
// The Windows build shows the dialog resource; the portable build prints
// the texts to standard error and answers Cancel.
#pragma once

int ShowPlatformMessageDialog(const char* resourceName, const char* const texts[3]);

// In the portable build a host program can take the messages itself instead
// of having them printed (null restores printing). The observer's answer is
// the button that closes the dialog.
typedef int (*MessageObserver)(void* context, const char* resourceName, const char* const texts[3]);
void ObservePlatformMessages(MessageObserver observer, void* context);

// A stop-icon message box with an OK button and the text; the portable
// build prints the text to standard error.
void ShowStopMessage(const char* text);
