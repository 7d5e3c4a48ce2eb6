// The handle suite: movable blocks whose master pointer is the block's first
// field, zero-filled when made, counted so tests can find leaks.
#include <stdlib.h>
#include <string.h>

#include "host_internal.h"

HandleBlock* BlockOf(Handle h) {
    HandleBlock* block = (HandleBlock*)h;
    if (block == nullptr || activeSession == nullptr || activeSession->handles.count(block) == 0)
        return nullptr;
    return block;
}

Handle PI_CALL HostNewHandle(int32 size) {
    if (activeSession == nullptr || size < 0) return nullptr;
    char* data = (char*)calloc(1, size > 0 ? (size_t)size : 1);
    if (data == nullptr) return nullptr;
    HandleBlock* block = new HandleBlock{data, size, 0, kHandleTag};
    activeSession->handles.insert(block);
    return (Handle)block;
}

void PI_CALL HostDisposeHandle(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return;
    activeSession->handles.erase(block);
    free(block->data);
    block->tag = 0;
    delete block;
}

namespace {

int32 PI_CALL HostGetHandleSize(Handle h) {
    HandleBlock* block = BlockOf(h);
    return block == nullptr ? 0 : block->size;
}

OSErr PI_CALL HostSetHandleSize(Handle h, int32 size) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return nilHandleErr;
    if (size < 0 || block->locks > 0) return memFullErr;
    char* data = (char*)realloc(block->data, size > 0 ? (size_t)size : 1);
    if (data == nullptr) return memFullErr;
    if (size > block->size) memset(data + block->size, 0, (size_t)(size - block->size));
    block->data = data;
    block->size = size;
    return noErr;
}

Ptr PI_CALL HostLockHandle(Handle h, Boolean) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->data;
}

void PI_CALL HostUnlockHandle(Handle h) {
    HandleBlock* block = BlockOf(h);
    if (block != nullptr && block->locks > 0) --block->locks;
}

void PI_CALL HostRecoverSpace(int32) {}

}  // namespace

void FreeAllHandles(HostSession* session) {
    for (HandleBlock* block : session->handles) {
        free(block->data);
        delete block;
    }
    session->handles.clear();
}

void SetUpHandleProcs(HostSession* s) {
    s->handleProcs.handleProcsVersion = 1;
    s->handleProcs.numHandleProcs = 8;
    s->handleProcs.newProc = HostNewHandle;
    s->handleProcs.disposeProc = HostDisposeHandle;
    s->handleProcs.getSizeProc = HostGetHandleSize;
    s->handleProcs.setSizeProc = HostSetHandleSize;
    s->handleProcs.lockProc = HostLockHandle;
    s->handleProcs.unlockProc = HostUnlockHandle;
    s->handleProcs.recoverSpaceProc = HostRecoverSpace;
    s->handleProcs.disposeRegularHandleProc = HostDisposeHandle;
}
