// The remembered values of the Windows build: REG_SZ values of the key
// SOFTWARE\Tarnwick\Lustrata\2.08f, machine-wide under HKEY_LOCAL_MACHINE.
// An ordinary user may not write there, so a write that the machine-wide key
// refuses goes to the same key under HKEY_CURRENT_USER; reads look in the
// machine-wide key first, then in the user's. An empty machine-wide value
// (as earlier versions wrote when a path was empty) does not hide the
// user's value.
#include <windows.h>

#include "private_store.h"
#include "remembered_store.h"

namespace {

const char kKeyPath[] = "SOFTWARE\\Tarnwick\\Lustrata\\2.08f";

// Opens the key under root, creating it when absent; null on failure.
HKEY OpenKey(HKEY root, REGSAM access) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, kKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        return key;
    }
    // Reading needs no right to create: try opening an existing key.
    if ((access & KEY_SET_VALUE) == 0 && RegOpenKeyExA(root, kKeyPath, 0, access, &key) == ERROR_SUCCESS)
        return key;
    return nullptr;
}

bool ReadFrom(HKEY root, const char* name, char* buffer, size_t capacity) {
    HKEY key = OpenKey(root, KEY_QUERY_VALUE);
    if (key == nullptr) return false;
    DWORD type = 0;
    DWORD size = (DWORD)capacity;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buffer, &size);
    RegCloseKey(key);
    // The value must be a string that fits with its terminator.
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    for (DWORD k = 0; k < size; ++k) {
        if (buffer[k] == '\0') return true;
    }
    if (size < capacity) {
        buffer[size] = '\0';
        return true;
    }
    return false;
}

bool WriteTo(HKEY root, const char* name, const char* data, size_t size, bool flush) {
    HKEY key = OpenKey(root, KEY_SET_VALUE);
    if (key == nullptr) return false;
    bool ok = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)data, (DWORD)size) == ERROR_SUCCESS;
    if (ok && flush) RegFlushKey(key);
    RegCloseKey(key);
    return ok;
}

}  // namespace

bool ReadStoredValue(const char* name, char* buffer, size_t capacity) {
    if (name == nullptr || buffer == nullptr || capacity == 0) return false;
    if (PrivateStoreInUse()) return ReadPrivateValue(name, buffer, capacity);
    if (ReadFrom(HKEY_LOCAL_MACHINE, name, buffer, capacity)) {
        if (buffer[0] != '\0') return true;
        if (!ReadFrom(HKEY_CURRENT_USER, name, buffer, capacity)) buffer[0] = '\0';
        return true;
    }
    return ReadFrom(HKEY_CURRENT_USER, name, buffer, capacity);
}

void WriteStoredValue(const char* name, const char* data, size_t size, bool flush) {
    if (name == nullptr || data == nullptr) return;
    if (PrivateStoreInUse()) {
        WritePrivateValue(name, data, size);
        return;
    }
    if (!WriteTo(HKEY_LOCAL_MACHINE, name, data, size, flush))
        WriteTo(HKEY_CURRENT_USER, name, data, size, flush);
}
