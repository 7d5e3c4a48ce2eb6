// The private in-memory store that stands in for the system store while a
// host program has installed it (UsePrivateStore). Values set before it is
// installed are kept; turning it off empties it.
#pragma once
#include <stddef.h>

// A private in-memory store that replaces the system one while installed
// (used by the command line so renders never depend on earlier runs).
void UsePrivateStore(bool enabled);
void SetPrivateStoreValue(const char* name, const char* value);

bool PrivateStoreInUse();
// Same contracts as ReadStoredValue and WriteStoredValue.
bool ReadPrivateValue(const char* name, char* buffer, size_t capacity);
void WritePrivateValue(const char* name, const char* data, size_t size);
