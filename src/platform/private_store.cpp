// A handful of named values in memory, for hosts that must not read or
// change the user's remembered paths.
#include "private_store.h"

#include <string.h>

namespace {

enum { kSlots = 8, kNameSize = 32, kValueSize = 1024 };

struct PrivateValue {
    bool used;
    char name[kNameSize];
    char value[kValueSize];
};

bool gInUse = false;
PrivateValue gValues[kSlots];

// Searches for a used slot with the name before claiming a free one, so a name never occupies two
// slots. Null means not found or, with create, that the name exceeds 31 characters or all eight
// slots are taken.
PrivateValue* FindSlot(const char* name, bool create) {
    for (PrivateValue& v : gValues) {
        if (v.used && strcmp(v.name, name) == 0) return &v;
    }
    if (!create || strlen(name) >= kNameSize) return nullptr;
    for (PrivateValue& v : gValues) {
        if (!v.used) {
            v.used = true;
            strcpy(v.name, name);
            // A freed slot still holds its old value.
            v.value[0] = '\0';
            return &v;
        }
    }
    return nullptr;
}

// Stores up to size bytes of text, stopping at its terminator.
void StoreText(const char* name, const char* text, size_t size) {
    PrivateValue* v = FindSlot(name, true);
    if (v == nullptr) return;
    size_t length = strnlen(text, size);
    // Longer text is cut to 1023 bytes, leaving room for the terminator.
    if (length >= kValueSize) length = kValueSize - 1;
    memcpy(v->value, text, length);
    v->value[length] = '\0';
}

}  // namespace

void UsePrivateStore(bool enabled) {
    gInUse = enabled;
    // Zeroing also clears each used flag, which frees the slots.
    if (!enabled) memset(gValues, 0, sizeof(gValues));
}

void SetPrivateStoreValue(const char* name, const char* value) {
    if (name == nullptr) return;
    if (value == nullptr) {
        PrivateValue* v = FindSlot(name, false);
        // Clearing the flag is enough, since FindSlot skips unused slots when matching names.
        if (v != nullptr) v->used = false;
        return;
    }
    StoreText(name, value, strlen(value) + 1);
}

bool PrivateStoreInUse() {
    return gInUse;
}

bool ReadPrivateValue(const char* name, char* buffer, size_t capacity) {
    if (name == nullptr || buffer == nullptr || capacity == 0) return false;
    const PrivateValue* v = FindSlot(name, false);
    if (v == nullptr) return false;
    const size_t length = strlen(v->value);
    // The terminator counts too: a 5-character value needs a capacity of 6. A shorter buffer is
    // left untouched.
    if (length + 1 > capacity) return false;
    memcpy(buffer, v->value, length + 1);
    return true;
}

void WritePrivateValue(const char* name, const char* data, size_t size) {
    if (name == nullptr || data == nullptr) return;
    StoreText(name, data, size);
}
