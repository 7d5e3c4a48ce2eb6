// The private in-memory store that stands in for the system store while a
// host program has installed it (UsePrivateStore). Values set before it is
// installed are kept; turning it off empties it.
#pragma once
#include <stddef.h>

bool PrivateStoreInUse();
// Same contracts as ReadStoredValue and WriteStoredValue.
bool ReadPrivateValue(const char* name, char* buffer, size_t capacity);
void WritePrivateValue(const char* name, const char* data, size_t size);
