// Guarded blocks where memory cannot be made unreachable: a retired block
// is poisoned and kept, and a write into it is found when the faults are
// taken (its poison has changed). Reads after retirement and runs past the
// end are not seen here; the Windows host sees them.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>

#include "host_guard.h"

namespace {

const unsigned char kPoison = 0xA5;

struct Block {
    size_t size = 0;
    std::string what;
    bool retired = false;
    bool reported = false;
};

std::map<void*, Block>& Blocks() {
    static std::map<void*, Block> blocks;
    return blocks;
}

std::vector<std::string>& Faults() {
    static std::vector<std::string> faults;
    return faults;
}

void CheckPoison() {
    for (auto& entry : Blocks()) {
        Block& b = entry.second;
        if (!b.retired || b.reported) continue;
        const unsigned char* bytes = (const unsigned char*)entry.first;
        for (size_t k = 0; k < b.size; ++k) {
            if (bytes[k] == kPoison) continue;
            char line[256];
            snprintf(line, sizeof line, "write of %s after the host took it back (byte %ld)", b.what.c_str(),
                     (long)k);
            Faults().push_back(line);
            b.reported = true;
            break;
        }
    }
}

}  // namespace

void* GuardedAllocate(size_t size, const char* what) {
    void* data = calloc(1, size > 0 ? size : 1);
    if (data == nullptr) return nullptr;
    Block b;
    b.size = size;
    b.what = what;
    Blocks()[data] = b;
    return data;
}

void GuardedRetire(void* block) {
    auto it = Blocks().find(block);
    if (it == Blocks().end() || it->second.retired) return;
    memset(block, kPoison, it->second.size);
    it->second.retired = true;
}

void GuardedReleaseAll() {
    CheckPoison();
    for (auto& entry : Blocks()) free(entry.first);
    Blocks().clear();
}

std::vector<std::string> TakeGuardFaults() {
    CheckPoison();
    std::vector<std::string> faults;
    faults.swap(Faults());
    return faults;
}

void ReportNullCalls() {}
