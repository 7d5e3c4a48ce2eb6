// Where the three remembered paths live: the registry in the Windows build
// (machine-wide key, falling back to the user's), one file per user in the
// portable build. A host program can substitute a private store.
#pragma once
#include <stddef.h>

#include "private_store.h"

// Reads the named value into buffer (capacity bytes, zero-terminated). A value
// that is missing or does not fit counts as absent (false).
bool ReadStoredValue(const char* name, char* buffer, size_t capacity);
// Writes size bytes of data as the value's contents; flush makes it durable.
void WriteStoredValue(const char* name, const char* data, size_t size, bool flush);
