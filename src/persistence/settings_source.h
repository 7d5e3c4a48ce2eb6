// Where the settings reader takes its bytes from: an open file or a block of
// memory. Reads never go past the end; once one fails, the source counts as
// ended and every later read fails too.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include "../core/pi_types.h"

struct SettingsSource {
    FILE* file;         // the file, or null for memory
    const uint8* data;  // memory source
    size_t size;        // bytes in the source
    size_t position;    // bytes consumed so far
    bool ended;         // a read found too few bytes
};

// A source over an open file (its size is measured once, here).
SettingsSource FileSource(FILE* file);
SettingsSource MemorySource(const uint8* data, size_t size);
// Bytes left to read.
size_t SourceRemaining(const SettingsSource* src);
// Reads count bytes into out; false (and nothing consumed) when fewer are left.
bool ReadSourceBytes(SettingsSource* src, void* out, size_t count);
bool SkipSourceBytes(SettingsSource* src, size_t count);
// A 32-bit big-endian two's-complement number.
bool ReadSourceNumber(SettingsSource* src, int32* out);
