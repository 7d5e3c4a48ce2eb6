// Picture names stored in the Mac OS Roman character set (settings files
// older than version 31, or a character set item other than 1).
#pragma once
#include <stddef.h>

#include "../core/pi_types.h"

// Windows code (code page 1252) to Mac OS Roman code; 1 = no counterpart.
uint8 WindowsToMacRoman(uint8 code);
// Converts a zero-terminated name in place from Mac OS Roman to Windows codes.
void MacRomanNameToWindows(char* name);
