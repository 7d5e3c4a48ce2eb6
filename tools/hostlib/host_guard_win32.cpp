// Guarded blocks on Windows: each block is its own reservation of pages,
// its end against a page without access; a retired block is poisoned and
// made unreachable. An access to either raises an access violation, which a
// vectored handler records as a fault, makes the page reachable again and
// resumes, so one run reports every misuse instead of stopping at the first.
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <deque>
#include <map>

#include "host_guard.h"

namespace {

// Fills a retired block. If the handler makes the block reachable again, a late read gets these
// bytes instead of the old contents.
const unsigned char kPoison = 0xA5;
// The oldest retired blocks give their address space back beyond this many.
const size_t kRetiredKept = 1024;

// In memory order: base, unused bytes, data, then the page without access at base + committed.
// data is placed so that its size, rounded up to 16, ends exactly at that page.
struct Region {
    char* base = nullptr;
    size_t committed = 0;  // bytes before the page without access
    char* data = nullptr;
    size_t size = 0;
    std::string what;
    bool retired = false;
    bool reported = false;
};

// lock covers regions, retired and faults. regions holds live and retired blocks alike; retired
// only lists bases in the order they were taken back.
struct GuardState {
    CRITICAL_SECTION lock;
    std::map<uintptr_t, Region> regions;  // by base address
    std::deque<uintptr_t> retired;        // oldest first
    std::vector<std::string> faults;
    size_t page = 4096;
    GuardState() {
        InitializeCriticalSection(&lock);
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page = info.dwPageSize;
    }
};

GuardState& State() {
    static GuardState state;
    return state;
}

// Rounds up to a multiple of step: 20 by 16 gives 35 / 16 * 16 = 32. Zero stays zero, which is why
// GuardedAllocate passes at least 1.
size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// The region that holds address, guard page included; null when none.
Region* RegionAt(GuardState& g, uintptr_t address) {
    // upper_bound finds the first base above address, so the entry before it is the only
    // candidate. With bases 0x10000 and 0x30000, address 0x11004 steps back to 0x10000 and then
    // must lie before that region's end.
    auto it = g.regions.upper_bound(address);
    if (it == g.regions.begin()) return nullptr;
    --it;
    Region& r = it->second;
    if (address >= (uintptr_t)r.base + r.committed + g.page) return nullptr;
    return &r;
}

// The caller holds the lock. Pointers to the region, and the region's record, are dead afterwards.
void Release(GuardState& g, uintptr_t base) {
    auto it = g.regions.find(base);
    if (it == g.regions.end()) return;
    VirtualFree(it->second.base, 0, MEM_RELEASE);
    g.regions.erase(it);
}

// Takes on only access violations inside a known region; others continue the search, so an
// ordinary crash still reaches its usual handlers.
LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
    // The exception's address is that of the instruction, so null means the processor jumped there
    // through a null pointer. There is no code to resume, only a message to get out before the
    // process stops.
    if (record->ExceptionAddress == nullptr) {
        fprintf(stderr, "strict host: the module called a procedure the host does not offer (null)\n");
        fflush(stderr);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    const bool write = record->ExceptionInformation[0] == 1;
    const uintptr_t address = (uintptr_t)record->ExceptionInformation[1];
    GuardState& g = State();
    EnterCriticalSection(&g.lock);
    Region* r = RegionAt(g, address);
    LONG outcome = EXCEPTION_CONTINUE_SEARCH;
    if (r != nullptr) {
        DWORD old = 0;
        const std::string access = write ? "write" : "read";
        // Counted from data and signed, as a retired block can also be touched before data. For a
        // live block of 20 bytes the guard page starts at byte 32, so the line reads "byte 32 of
        // 20".
        const std::string at = std::to_string((long long)((intptr_t)address - (intptr_t)r->data));
        std::string line;
        if (r->retired) {
            line = access + " of " + r->what + " after the host took it back (byte " + at + ")";
            VirtualProtect(r->base, r->committed, PAGE_READWRITE, &old);
        } else {
            line = access + " past the end of " + r->what + " (byte " + at + " of " +
                   std::to_string(r->size) + ")";
            // The guard page stays open from here on, so later runs into it raise nothing until
            // GuardedRetire closes it.
            VirtualProtect(r->base + r->committed, g.page, PAGE_READWRITE, &old);
        }
        // One line per block and state: GuardedRetire clears the flag, so a block can be reported
        // once for running past its end and once more for use after retirement.
        if (!r->reported) g.faults.push_back(line);
        r->reported = true;
        // Runs the faulting instruction again, which is why the page had to be opened first.
        outcome = EXCEPTION_CONTINUE_EXECUTION;
    }
    LeaveCriticalSection(&g.lock);
    return outcome;
}

void InstallHandler() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The 1 puts this handler first in the vectored list, ahead of the module's own frame-based
    // handlers, which might otherwise swallow the fault.
    AddVectoredExceptionHandler(1, OnAccessViolation);
}

}  // namespace

void* GuardedAllocate(size_t size, const char* what) {
    InstallHandler();
    GuardState& g = State();
    // With 4096-byte pages, size 20 gives rounded 32, committed 4096 and data at base + 4064. Size
    // 0 still gets 16 bytes and so an address of its own.
    const size_t rounded = RoundUp(size > 0 ? size : 1, 16);
    const size_t committed = RoundUp(rounded, g.page);
    // Fresh pages come zero-filled from the system, so no clearing is needed.
    char* base = (char*)VirtualAlloc(nullptr, committed + g.page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (base == nullptr) return nullptr;
    DWORD old = 0;
    VirtualProtect(base + committed, g.page, PAGE_NOACCESS, &old);
    Region r;
    r.base = base;
    r.committed = committed;
    r.data = base + committed - rounded;
    r.size = size;
    r.what = what;
    EnterCriticalSection(&g.lock);
    g.regions[(uintptr_t)base] = r;
    LeaveCriticalSection(&g.lock);
    return r.data;
}

// Any address inside the region finds it, not just the block's start. Unknown and already retired
// blocks are ignored.
void GuardedRetire(void* block) {
    if (block == nullptr) return;
    GuardState& g = State();
    EnterCriticalSection(&g.lock);
    Region* r = RegionAt(g, (uintptr_t)block);
    if (r != nullptr && !r->retired) {
        DWORD old = 0;
        VirtualProtect(r->base, r->committed, PAGE_READWRITE, &old);
        // Must come before the pages lose access, or the fill itself would fault.
        memset(r->base, kPoison, r->committed);
        VirtualProtect(r->base, r->committed + g.page, PAGE_NOACCESS, &old);
        r->retired = true;
        r->reported = false;
        g.retired.push_back((uintptr_t)r->base);
        // The 1025th retired block pushes out the oldest. Its address may then be handed out
        // again, so callers that remember freed addresses must forget one when it returns.
        if (g.retired.size() > kRetiredKept) {
            Release(g, g.retired.front());
            g.retired.pop_front();
        }
    }
    LeaveCriticalSection(&g.lock);
}

// Pointers from GuardedAllocate are all dead after this. The faults stay, so they can still be
// taken afterwards.
void GuardedReleaseAll() {
    GuardState& g = State();
    EnterCriticalSection(&g.lock);
    for (auto& entry : g.regions) VirtualFree(entry.second.base, 0, MEM_RELEASE);
    g.regions.clear();
    g.retired.clear();
    LeaveCriticalSection(&g.lock);
}

std::vector<std::string> TakeGuardFaults() {
    GuardState& g = State();
    EnterCriticalSection(&g.lock);
    std::vector<std::string> faults;
    faults.swap(g.faults);
    LeaveCriticalSection(&g.lock);
    return faults;
}

// GuardedAllocate installs the same handler; this covers a null call made before the first guarded
// block exists.
void ReportNullCalls() {
    InstallHandler();
}
