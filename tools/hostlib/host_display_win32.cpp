// Drawing of displayPixels into the device context it is given, as a
// 24-bit bottom-up device-independent bitmap; and a plain top-level window
// for hosts that need one to own the module's dialogs.
#include <windows.h>

#include <vector>

#include "host_internal.h"

void DrawHostPixels(const uint8* pixels, int32 rows, int32 cols, int32 planes, int32 dstRow, int32 dstCol,
                    void* platformContext) {
    HDC dc = (HDC)platformContext;
    if (dc == nullptr || rows <= 0 || cols <= 0) return;
    // Rows of a device-independent bitmap are blue, green, red and padded
    // to four bytes; the bitmap's first row is the bottom one.
    const int32 stride = (cols * 3 + 3) & ~3;
    std::vector<uint8> bits((size_t)stride * rows, 0);
    for (int32 y = 0; y < rows; ++y) {
        uint8* to = &bits[(size_t)(rows - 1 - y) * stride];
        const uint8* from = pixels + (size_t)y * cols * planes;
        for (int32 x = 0; x < cols; ++x, from += planes, to += 3) {
            to[0] = from[planes == 3 ? 2 : 0];
            to[1] = from[planes == 3 ? 1 : 0];
            to[2] = from[0];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = cols;
    info.bmiHeader.biHeight = rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, dstCol, dstRow, (DWORD)cols, (DWORD)rows, 0, 0, 0, (UINT)rows, bits.data(), &info,
                      DIB_RGB_COLORS);
}

namespace {

const char kHostWindowClass[] = "LustrataHostWindow";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

intptr_t NewHostWindow(const char* title) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA cls{};
    if (!GetClassInfoA(instance, kHostWindowClass, &cls)) {
        cls.lpfnWndProc = HostWindowProc;
        cls.hInstance = instance;
        cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
        cls.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        cls.lpszClassName = kHostWindowClass;
        if (RegisterClassA(&cls) == 0) return 0;
    }
    HWND window = CreateWindowExA(0, kHostWindowClass, title != nullptr ? title : "Host", WS_OVERLAPPEDWINDOW,
                                  40, 40, 900, 600, nullptr, nullptr, instance, nullptr);
    if (window != nullptr) ShowWindow(window, SW_SHOWNORMAL);
    return (intptr_t)window;
}

void DeleteHostWindow(intptr_t window) {
    if (window != 0) DestroyWindow((HWND)window);
}
