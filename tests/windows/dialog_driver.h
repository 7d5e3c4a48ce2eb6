// Drives the module's real main dialog in the Windows test host: the filter
// runs with the dialog shown over a host window, and once the dialog is up a
// script works it from inside its own modal loop with window messages at
// client coordinates, keys through the dialog manager, and reads back the
// record, the global block and the dialog's pixels.
#pragma once
#include <windows.h>

#include <functional>
#include <vector>

#include "hostlib/host.h"
#include "core/globals.h"

struct DialogDriver {
    HWND dialog = nullptr;
    HostSession* session = nullptr;

    // Mouse messages at client pixels; each is followed by the messages they
    // cause (the press's own posted move among them).
    void Press(int x, int y);
    void DoubleClick(int x, int y);
    void Move(int x, int y);
    void Release(int x, int y);
    void Drag(int x0, int y0, int x1, int y1);
    void Click(int x, int y) { Drag(x, y, x, y); }
    void Command(int id, int code = 0);
    // A key press through the dialog manager, as the modal loop sees it.
    void Key(int virtualKey);
    // Alt and a caption's mnemonic letter, through the dialog manager.
    void Mnemonic(char letter);
    // Handles every message waiting for the dialog's thread.
    void Pump();

    FilterSettings* Record();
    FilterGlobals* Globals();
    RECT ControlRect(int id);
    // The dialog's client area as 0x00RRGGBB pixels, width 680.
    std::vector<uint32_t> Capture();
    // The same for a client area of any size, which is given back.
    std::vector<uint32_t> CaptureClient(int* width, int* height);
    // EndDialog hides the dialog at once; the modal loop destroys it later.
    bool Open() const { return IsWindow(dialog) && IsWindowVisible(dialog); }
};

// Runs the filter with the dialog (parameters selector first), calls script
// once the dialog is shown and returns the run's result code; out, when
// given, receives the image as the run left it. A script that leaves the
// dialog open fails the test and the dialog is cancelled.
int16 RunWithDialog(HostSession* session, const HostImage& in, HostOptions options,
                    const std::function<void(DialogDriver&)>& script, HostImage* out = nullptr);

// Windows of the module (dialogs and popup lists) left on this thread.
int CountModuleWindows();

// A width x height RGB picture for the dialog to show: a gradient, so that a
// moved or zoomed view shows.
void MakeGradient(HostImage* image, int32 width, int32 height);

// Pixels (0x00RRGGBB, top row first) of a bitmap resource of the module;
// empty when it has none of that id.
std::vector<uint32_t> ModuleBitmap(HMODULE module, int id, int* width, int* height);

inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[(size_t)y * 680 + x];
}
