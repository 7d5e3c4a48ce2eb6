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
    std::vector<uint8> data;  // as many bytes as the stored length, padding included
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

// Parses a PiPL resource (16-bit 1, 32-bit kind, 32-bit count, then the
// properties: vendor, key, id, length, and length bytes of data). Steps from
// one property to the next by the stored length, as hosts do. False, with
// nothing parsed, when a length is not a multiple of four or the lengths and
// count do not add up to the resource's size.
bool ParsePipl(const uint8* bytes, size_t size, std::vector<PiplProperty>* properties);

// The bytes of resource PiPL 16000 of a loaded module.
bool ReadPiplBytes(HMODULE module, std::vector<uint8>* bytes);
// Reads and parses resource PiPL 16000 of a loaded module.
bool ReadPipl(HMODULE module, std::vector<PiplProperty>* properties);

const PiplProperty* FindPiplProperty(const std::vector<PiplProperty>& properties, uint32 key);

// Loads the module at path and resolves its entry point. On failure the
// module is released again, and error says why.
bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error);
void UnloadPlugin(LoadedPlugin* plugin);
