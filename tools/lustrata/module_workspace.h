// The module in-process, as its start selector prepares it: a global block
// and a filter record over one settings record, the run's working buffers
// (for a small rectangle) and, when asked, both picture canvases. Commands
// that read presets or draw canvases use the module's own code on it.
#pragma once
#include <memory>
#include <string>

#include "core/globals.h"

struct ModuleWorkspace {
    FilterSettings settings{};
    char* master = nullptr;
    FilterRecord record{};
    int16 result = 0;
    std::unique_ptr<FilterGlobals> globals;

    ModuleWorkspace() = default;
    ModuleWorkspace(const ModuleWorkspace&) = delete;
    ModuleWorkspace& operator=(const ModuleWorkspace&) = delete;
    ~ModuleWorkspace();
    FilterGlobals* g() { return globals.get(); }
};

// Seeds the module's random generator from its clock, allocates the working
// buffers and, with canvases, makes the texture canvas and then the
// environment canvas from the remembered paths, as the start selector does.
// Null (and *error set) when memory is refused.
std::unique_ptr<ModuleWorkspace> OpenWorkspace(const FilterSettings& s, bool canvases, std::string* error);

// The record without its run-time handles (canvases, reference blocks), fit
// to hand to a host session or to compare.
FilterSettings DetachedSettings(const ModuleWorkspace& w);
