// Captures the module's instance handle when the library is loaded.
#include <windows.h>

#include "platform/module_instance.h"

namespace {

HINSTANCE moduleInstance = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        moduleInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

void* ModuleInstance() {
    if (moduleInstance == nullptr) {
        // Linked into a program rather than the library: the module that
        // holds this code.
        GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            (LPCWSTR)(void*)&ModuleInstance, &moduleInstance);
    }
    return moduleInstance;
}
