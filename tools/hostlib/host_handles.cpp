// The handle suite: movable blocks whose master pointer is the block's first
// field, zero-filled when made, counted so tests can find leaks. The strict
// host makes them from guarded memory, keeps what it disposed of poisoned
// and unreachable, and records calls with handles it does not hold.
#include <stdlib.h>
#include <string.h>

#include "host_guard.h"
#include "host_internal.h"

HandleBlock* BlockOf(Handle h) {
    HandleBlock* block = (HandleBlock*)h;
    if (block == nullptr || activeSession == nullptr || activeSession->handles.count(block) == 0)
        return nullptr;
    return block;
}

namespace {

// The block of a handle the module passed to a procedure; a handle the host
// does not hold is a violation in the strict host.
HandleBlock* ModuleBlock(Handle h, const char* procedure) {
    HandleBlock* block = BlockOf(h);
    if (block == nullptr && activeSession != nullptr && CheckingModule(activeSession)) {
        const bool disposed = activeSession->disposedHandles.count((HandleBlock*)h) != 0;
        AddViolation(activeSession,
                     std::string(procedure) + " was given " +
                         (h == nullptr ? "a null handle"
                                       : (disposed ? "a disposed handle" : "a handle the host never made")));
    }
    return block;
}

char* NewData(bool guarded, int32 size) {
    if (guarded) return (char*)GuardedAllocate((size_t)size, "a handle's block");
    return (char*)calloc(1, size > 0 ? (size_t)size : 1);
}

void FreeData(const HandleBlock* block, char* data) {
    if (block->guarded)
        GuardedRetire(data);
    else
        free(data);
}

}  // namespace

Handle PI_CALL HostNewHandle(int32 size) {
    if (activeSession == nullptr || size < 0) return nullptr;
    const bool guarded = activeSession->options.strict;
    char* data = NewData(guarded, size);
    if (data == nullptr) return nullptr;
    HandleBlock* block = nullptr;
    if (guarded) {
        block = (HandleBlock*)GuardedAllocate(sizeof(HandleBlock), "a handle's master pointer");
        if (block == nullptr) return nullptr;
        *block = HandleBlock{data, size, 0, kHandleTag, true};
        activeSession->guardedMemory = true;
        // Address space given back may come round again.
        activeSession->disposedHandles.erase(block);
    } else {
        block = new HandleBlock{data, size, 0, kHandleTag, false};
    }
    activeSession->handles.insert(block);
    return (Handle)block;
}

void PI_CALL HostDisposeHandle(Handle h) {
    if (h == nullptr) return;
    HandleBlock* block = ModuleBlock(h, "disposeProc");
    if (block == nullptr) return;
    activeSession->handles.erase(block);
    FreeData(block, block->data);
    block->tag = 0;
    if (block->guarded) {
        activeSession->disposedHandles.insert(block);
        GuardedRetire(block);
    } else {
        delete block;
    }
}

namespace {

int32 PI_CALL HostGetHandleSize(Handle h) {
    HandleBlock* block = ModuleBlock(h, "getSizeProc");
    return block == nullptr ? 0 : block->size;
}

OSErr PI_CALL HostSetHandleSize(Handle h, int32 size) {
    HandleBlock* block = ModuleBlock(h, "setSizeProc");
    if (block == nullptr) return nilHandleErr;
    if (size < 0 || block->locks > 0) return memFullErr;
    // The block moves, as a movable block may: a pointer kept from before
    // is stale in the strict host.
    char* data = NewData(block->guarded, size);
    if (data == nullptr) return memFullErr;
    memcpy(data, block->data, (size_t)(size < block->size ? size : block->size));
    FreeData(block, block->data);
    block->data = data;
    block->size = size;
    return noErr;
}

Ptr PI_CALL HostLockHandle(Handle h, Boolean) {
    HandleBlock* block = ModuleBlock(h, "lockProc");
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->data;
}

void PI_CALL HostUnlockHandle(Handle h) {
    HandleBlock* block = ModuleBlock(h, "unlockProc");
    if (block == nullptr) return;
    if (block->locks > 0)
        --block->locks;
    else if (CheckingModule(activeSession))
        AddViolation(activeSession, "unlockProc was given a handle that is not locked");
}

void PI_CALL HostRecoverSpace(int32) {}

}  // namespace

void MoveUnlockedHandles(HostSession* session) {
    for (HandleBlock* block : session->handles) {
        if (!block->guarded || block->locks > 0) continue;
        char* data = NewData(true, block->size);
        if (data == nullptr) continue;
        memcpy(data, block->data, (size_t)block->size);
        GuardedRetire(block->data);
        block->data = data;
    }
}

void FreeAllHandles(HostSession* session) {
    for (HandleBlock* block : session->handles) {
        if (block->guarded) continue;  // guarded memory is released as a whole
        free(block->data);
        delete block;
    }
    session->handles.clear();
    session->disposedHandles.clear();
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
    // Optional procedures: the strict host offers neither.
    const bool strict = s->options.strict;
    s->handleProcs.recoverSpaceProc = strict ? nullptr : HostRecoverSpace;
    s->handleProcs.disposeRegularHandleProc = strict ? nullptr : HostDisposeHandle;
}
