// A host session driving the module through its entry point, with the
// settings record prepared so that runs need nothing from the picture files.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "hostlib/host.h"
#include "filter/entry.h"
#include "core/globals.h"
#include "core/own_memory.h"
#include "core/settings.h"
#include "pictures/canvas.h"

namespace testhost {

inline HostImage MakeImage(int32 width, int32 height, int32 planes) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = planes;
    image.pixels.resize((size_t)width * height * planes);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (uint8)((i * 37 + i / 7) & 0xFF);
    return image;
}

struct RunFixture {
    HostSession* session = nullptr;

    RunFixture() {
        ClearHostAbort();
        SetOwnMemoryAllowance(-1);
        session = NewHostSession(ENTRYPOINT);
    }
    ~RunFixture() {
        DropCanvases();
        DeleteHostSession(session);
        SetOwnMemoryAllowance(-1);
    }

    // Default settings with both canvases present, so a run does not depend
    // on the pictures it would otherwise load.
    void UseSettings(int32 texturePreset = 6) {
        FilterSettings s{};
        SetDefaultSettings(&s);
        s.texturePreset = texturePreset;
        s.textureCanvas = (intptr_t)NewCanvas(256, 256);
        s.environmentCanvas = (intptr_t)NewCanvas(256, 256);
        SetHostParameters(session, &s, (int32)sizeof(s));
    }

    FilterSettings* Settings() { return (FilterSettings*)HostParameters(session); }

    // Canvases a run left behind (none once the run deletes them).
    void DropCanvases() {
        FilterSettings* s = Settings();
        if (s == nullptr) return;
        DeleteCanvas(CanvasFromHandle(s->textureCanvas));
        DeleteCanvas(CanvasFromHandle(s->environmentCanvas));
        s->textureCanvas = s->environmentCanvas = 0;
    }

    // The module's global block, through the handle in its data value.
    FilterGlobals* Globals() {
        intptr_t data = HostDataValue(session);
        return data == 0 ? nullptr : *(FilterGlobals**)data;
    }

    bool WindowsEmpty() {
        const FilterRecord* r = HostRecord(session);
        auto empty = [](const Rect& x) { return x.top == 0 && x.left == 0 && x.bottom == 0 && x.right == 0; };
        return empty(r->inRect) && empty(r->outRect) && empty(r->maskRect);
    }
};

}  // namespace testhost
