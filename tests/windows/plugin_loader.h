// Loads a filter module as a host does: LoadLibrary, read its PiPL resource,
// find the entry point named for this architecture and resolve it.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "core/pi_types.h"

typedef void(PI_CALL* EntryPointProc)(int16 selector, void* pluginParamBlock, intptr_t* data, int16* result);

struct PiplProperty {
    uint32 vendor = 0;
    uint32 key = 0;
    int32 id = 0;
    std::vector<uint8> data;  // without the padding
};

struct LoadedPlugin {
    HMODULE module = nullptr;
    EntryPointProc entry = nullptr;
    std::string entryName;
    std::vector<PiplProperty> properties;
};

// The PiPL key that names the entry point for code of this build's
// architecture: 'wx86' for 32-bit, '8664' for 64-bit.
uint32 OwnEntryPointKey();

// Parses a PiPL resource (16-bit 1, 32-bit version, 32-bit count, then the
// properties, each padded to four bytes). False when it is malformed.
bool ParsePipl(const uint8* bytes, size_t size, std::vector<PiplProperty>* properties);

// Reads resource PiPL 16000 of a loaded module.
bool ReadPipl(HMODULE module, std::vector<PiplProperty>* properties);

const PiplProperty* FindPiplProperty(const std::vector<PiplProperty>& properties, uint32 key);

// Loads the module at path and resolves its entry point. On failure the
// module is released again, and error says why.
bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error);
void UnloadPlugin(LoadedPlugin* plugin);
