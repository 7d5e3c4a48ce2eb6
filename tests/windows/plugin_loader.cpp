#include "plugin_loader.h"

#include <string.h>

namespace {

const uint32 kVendor = PI_FOURCC('8', 'B', 'I', 'M');
const int kPiplResourceId = 16000;

uint32 ReadU32(const uint8* p) {
    return (uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24;
}

}  // namespace

uint32 OwnEntryPointKey() {
    return sizeof(void*) == 8 ? PI_FOURCC('8', '6', '6', '4') : PI_FOURCC('w', 'x', '8', '6');
}

bool ParsePipl(const uint8* bytes, size_t size, std::vector<PiplProperty>* properties) {
    properties->clear();
    if (bytes == nullptr || size < 10) return false;
    if (bytes[0] != 1 || bytes[1] != 0) return false;
    uint32 count = ReadU32(bytes + 6);
    size_t at = 10;
    for (uint32 i = 0; i < count; ++i) {
        if (size - at < 16) return false;
        PiplProperty property;
        property.vendor = ReadU32(bytes + at);
        property.key = ReadU32(bytes + at + 4);
        property.id = (int32)ReadU32(bytes + at + 8);
        uint32 length = ReadU32(bytes + at + 12);
        at += 16;
        size_t padded = ((size_t)length + 3) & ~(size_t)3;
        if (size - at < padded) return false;
        property.data.assign(bytes + at, bytes + at + length);
        at += padded;
        properties->push_back(property);
    }
    return true;
}

bool ReadPipl(HMODULE module, std::vector<PiplProperty>* properties) {
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(kPiplResourceId), "PiPL");
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (loaded == nullptr) return false;
    const uint8* bytes = (const uint8*)LockResource(loaded);
    return ParsePipl(bytes, SizeofResource(module, info), properties);
}

const PiplProperty* FindPiplProperty(const std::vector<PiplProperty>& properties, uint32 key) {
    for (const PiplProperty& property : properties) {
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

void UnloadPlugin(LoadedPlugin* plugin) {
    if (plugin->module != nullptr) FreeLibrary(plugin->module);
    *plugin = LoadedPlugin();
}
