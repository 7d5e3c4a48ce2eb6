// Message dialogs with four text parameters.
#pragma once
#include <stddef.h>

enum { kMessageParameterSize = 256, kMessageTextSize = 1499 };

void SetMessageParameters(const char* p0, const char* p1, const char* p2, const char* p3);
// Replaces the placeholders ^0..^3 in text (a zero-terminated buffer of
// capacity bytes) with the message parameters, in place.
void ReplacePlaceholders(char* text, size_t capacity);
// Shows the named dialog resource ("FILE_NOT_FOUND", "NOT_ENOUGH_MEMORY");
// returns the id of the button that closed it (1 Cancel, 2 Find folder...).
int ShowMessageDialog(const char* resourceName);
