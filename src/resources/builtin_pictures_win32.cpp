// The built-in pictures of the Windows build: the module's own bitmap
// resources, which the system keeps mapped while the module is loaded.
#include <windows.h>

#include "pictures/builtin_pictures.h"
#include "platform/module_instance.h"

const uint8_t* BuiltinPicture(int id, size_t* size) {
    *size = 0;
    HMODULE module = (HMODULE)ModuleInstance();
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
    if (info == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, info);
    if (loaded == nullptr) return nullptr;
    const uint8_t* bytes = (const uint8_t*)LockResource(loaded);
    if (bytes != nullptr) *size = SizeofResource(module, info);
    return bytes;
}
