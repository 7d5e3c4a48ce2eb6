/*
 * Gets handles from one of two sources: the host's handle procedures, or a fallback that makes two
 * heap blocks per handle. The source is chosen anew at each call from the record passed in, so a
 * handle must be locked and disposed of with a record that leads to the source that created it.
 * The fallback shares one last-error value across its handles; its unlock and the host path leave
 * that value untouched.
 */
#include "handles.h"

#include <stdlib.h>
#include <string.h>

namespace {

const uint32 kOwnHandleTag = PI_FOURCC('L', 'h', 'n', 'd');

// The block a handle points to: the master pointer comes first, so the handle
// can be dereferenced like a host handle.
struct OwnHandleBlock {
    char* data;
    uint32 tag;
    int32 size;
};

OSErr ownError = noErr;

// A null handle or a wrong tag gives null, which callers turn into an error code. The tag is read
// through h itself, so h must point to readable memory.
OwnHandleBlock* BlockOf(Handle h) {
    OwnHandleBlock* block = (OwnHandleBlock*)h;
    if (block == nullptr || block->tag != kOwnHandleTag) return nullptr;
    return block;
}

// One missing procedure of these four rejects the host as a whole, so creation and disposal use
// the same source. getSizeProc is not among them; ModuleHandleSize tests it itself.
bool UseHost(FilterRecord* record) {
    return record != nullptr && record->handleProcs != nullptr && record->handleProcs->newProc != nullptr &&
           record->handleProcs->disposeProc != nullptr && record->handleProcs->lockProc != nullptr &&
           record->handleProcs->unlockProc != nullptr;
}

}  // namespace

Handle OwnNewHandle(int32 size) {
    ownError = noErr;
    if (size < 0) {
        ownError = memFullErr;
        return nullptr;
    }
    OwnHandleBlock* block = (OwnHandleBlock*)calloc(1, sizeof(OwnHandleBlock));
    // An empty handle still gets one byte, so null from calloc can only mean failure.
    char* data = (char*)calloc(1, size > 0 ? (size_t)size : 1);
    if (block == nullptr || data == nullptr) {
        free(block);
        free(data);
        ownError = memFullErr;
        return nullptr;
    }
    block->data = data;
    block->tag = kOwnHandleTag;
    block->size = size;
    return (Handle)block;
}

void OwnDisposeHandle(Handle h) {
    OwnHandleBlock* block = BlockOf(h);
    if (block == nullptr) {
        ownError = nilHandleErr;
        return;
    }
    ownError = noErr;
    free(block->data);
    block->tag = 0;
    free(block);
}

int32 OwnGetHandleSize(Handle h) {
    OwnHandleBlock* block = BlockOf(h);
    if (block == nullptr) {
        ownError = nilHandleErr;
        return 0;
    }
    ownError = noErr;
    return block->size;
}

OSErr OwnSetHandleSize(Handle h, int32 size) {
    OwnHandleBlock* block = BlockOf(h);
    if (block == nullptr) return ownError = memWZErr;
    if (size < 0) return ownError = memFullErr;
    // Held in a local first, so a failed resize keeps the old data and size. Success may move the
    // data: pointers from an earlier OwnLockHandle are then stale.
    char* data = (char*)realloc(block->data, size > 0 ? (size_t)size : 1);
    if (data == nullptr) return ownError = memFullErr;
    // realloc leaves added bytes undefined; growing from 10 to 16 clears bytes 10 to 15.
    if (size > block->size) memset(data + block->size, 0, (size_t)(size - block->size));
    block->data = data;
    block->size = size;
    return ownError = noErr;
}

Ptr OwnLockHandle(Handle h) {
    OwnHandleBlock* block = BlockOf(h);
    if (block == nullptr) {
        ownError = nilHandleErr;
        return nullptr;
    }
    ownError = noErr;
    return block->data;
}

void OwnUnlockHandle(Handle) {}

OSErr OwnHandleError() {
    return ownError;
}

Handle NewModuleHandle(FilterRecord* record, int32 size) {
    if (UseHost(record)) return record->handleProcs->newProc(size);
    return OwnNewHandle(size);
}

void DisposeModuleHandle(FilterRecord* record, Handle h) {
    if (h == nullptr) return;
    if (UseHost(record)) {
        record->handleProcs->disposeProc(h);
        return;
    }
    OwnDisposeHandle(h);
}

Ptr LockModuleHandle(FilterRecord* record, Handle h, Boolean moveHigh) {
    if (h == nullptr) return nullptr;
    if (UseHost(record)) return record->handleProcs->lockProc(h, moveHigh);
    return OwnLockHandle(h);
}

void UnlockModuleHandle(FilterRecord* record, Handle h) {
    if (h == nullptr) return;
    if (UseHost(record)) {
        record->handleProcs->unlockProc(h);
        return;
    }
    OwnUnlockHandle(h);
}

int32 ModuleHandleSize(FilterRecord* record, Handle h) {
    if (h == nullptr) return 0;
    if (UseHost(record) && record->handleProcs->getSizeProc != nullptr)
        return record->handleProcs->getSizeProc(h);
    return OwnGetHandleSize(h);
}
