/*
 * Loads a plug-in module and finds its entry point through the PiPL resource. LoadPlugin loads the
 * library, ReadPipl copies the resource's bytes and has ParsePipl split them into properties, and
 * the property for this pointer size names the export to look up. The properties are copies and do
 * not depend on the module staying loaded, but the entry point does. On success the LoadedPlugin
 * holds the module until UnloadPlugin frees it; a failure after loading frees it at once.
 */
#include "plugin_loader.h"

#include <string.h>

namespace {

const uint32 kVendor = PI_FOURCC('8', 'B', 'I', 'M');
const int kPiplResourceId = 16000;
const size_t kPiplHeaderBytes = 10;          // version 1, kind, count
const size_t kPiplPropertyHeaderBytes = 16;  // vendor, key, id, length

uint32 ReadU32(const uint8* p) {
    // Put together byte by byte because the fields need not be aligned: the count starts at byte
    // 6. Each byte is widened before the shift, so a top byte of 0x80 or more does not run into
    // the sign of an int.
    return (uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24;
}

}  // namespace

uint32 OwnEntryPointKey() {
    // The pointer size is that of the program doing the loading, which can only load modules of
    // its own kind.
    return sizeof(void*) == 8 ? PI_FOURCC('8', '6', '6', '4') : PI_FOURCC('w', 'x', '8', '6');
}

bool ParsePipl(const uint8* bytes, size_t size, std::vector<PiplProperty>* properties) {
    properties->clear();
    if (bytes == nullptr || size < kPiplHeaderBytes) return false;
    if (bytes[0] != 1 || bytes[1] != 0) return false;
    const uint32 count = ReadU32(bytes + 6);
    size_t at = kPiplHeaderBytes;
    // Collected in a local list, so a property that fails halfway leaves the caller's list empty.
    std::vector<PiplProperty> read;
    for (uint32 i = 0; i < count; ++i) {
        // The position never passes the size, so the subtraction cannot wrap. A count that is far
        // too high ends here, as soon as no whole header is left.
        if (size - at < kPiplPropertyHeaderBytes) return false;
        PiplProperty property;
        property.vendor = ReadU32(bytes + at);
        property.key = ReadU32(bytes + at + 4);
        property.id = (int32)ReadU32(bytes + at + 8);
        const uint32 length = ReadU32(bytes + at + 12);
        at += kPiplPropertyHeaderBytes;
        // The next property starts where the stored length ends; a length
        // without its padding would put it inside this one's data.
        if (length % 4 != 0 || size - at < length) return false;
        property.data.assign(bytes + at, bytes + at + length);
        at += length;
        read.push_back(property);
    }
    // The properties fill the resource exactly.
    if (at != size) return false;
    *properties = read;
    return true;
}

bool ReadPiplBytes(HMODULE module, std::vector<uint8>* bytes) {
    bytes->clear();
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(kPiplResourceId), "PiPL");
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (loaded == nullptr) return false;
    const uint8* data = (const uint8*)LockResource(loaded);
    if (data == nullptr) return false;
    // The locked memory goes away with the module, so the bytes are copied out.
    bytes->assign(data, data + SizeofResource(module, info));
    return true;
}

bool ReadPipl(HMODULE module, std::vector<PiplProperty>* properties) {
    properties->clear();
    std::vector<uint8> bytes;
    if (!ReadPiplBytes(module, &bytes)) return false;
    return ParsePipl(bytes.data(), bytes.size(), properties);
}

const PiplProperty* FindPiplProperty(const std::vector<PiplProperty>& properties, uint32 key) {
    for (const PiplProperty& property : properties) {
        // The vendor must match as well, since a key has meaning only within its vendor. With
        // duplicates the first one wins.
        if (property.vendor == kVendor && property.key == key) return &property;
    }
    return nullptr;
}

bool LoadPlugin(const char* path, LoadedPlugin* plugin, std::string* error) {
    *plugin = LoadedPlugin();
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        *error = std::string("LoadLibrary failed for ") + path + ", error " + std::to_string(GetLastError());
        return false;
    }
    std::vector<PiplProperty> properties;
    if (!ReadPipl(module, &properties)) {
        *error = "no readable PiPL resource";
        FreeLibrary(module);
        return false;
    }
    const PiplProperty* entry = FindPiplProperty(properties, OwnEntryPointKey());
    // The last byte must be zero because the name is read as a C string below; without it the read
    // could run past the data. Padding does no harm, as the string ends at the first zero.
    if (entry == nullptr || entry->data.empty() || entry->data.back() != 0) {
        *error = "the PiPL names no entry point for this architecture";
        FreeLibrary(module);
        return false;
    }
    std::string name((const char*)entry->data.data());
    FARPROC proc = GetProcAddress(module, name.c_str());
    if (proc == nullptr) {
        *error = "the module does not export " + name;
        FreeLibrary(module);
        return false;
    }
    plugin->module = module;
    plugin->entry = (EntryPointProc)(void*)proc;
    plugin->entryName = name;
    plugin->properties = properties;
    return true;
}

// The reset matters as much as the release: the entry pointer leads into code that may no longer
// be loaded.
void UnloadPlugin(LoadedPlugin* plugin) {
    if (plugin->module != nullptr) FreeLibrary(plugin->module);
    *plugin = LoadedPlugin();
}
