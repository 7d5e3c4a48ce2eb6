// The Windows host's preview services: displayPixels draws the pixel map
// into the device context it is given, and a host window can own dialogs.
#include <gtest/gtest.h>
#include <windows.h>

#include "hostlib/host.h"

namespace {

void PI_CALL NoModule(int16, void*, intptr_t*, int16* result) {
    *result = noErr;
}

// Draws a 3 x 2 map at (row 4, column 5) of a white 16 x 16 bitmap and
// reads the pixels back.
TEST(HostDisplay, DrawsThePixelMapIntoTheDeviceContext) {
    struct Case {
        int32 mode;
        int32 colBytes;
        COLORREF first, last;  // pixels (5, 4) and (7, 5)
    };
    const Case cases[] = {
        {plugInModeRGBColor, 3, RGB(10, 20, 30), RGB(190, 200, 210)},
        {plugInModeGrayScale, 1, RGB(10, 10, 10), RGB(80, 80, 80)},
    };
    for (const Case& c : cases) {
        HostImage image;
        image.width = image.height = 2;
        image.planes = 1;
        image.pixels.assign(4, 0);
        HostSession* session = NewHostSession(NoModule);
        HostOptions options;
        options.offerDisplayPixels = true;
        options.hostWindow = NewHostWindow("Lustrata test host");
        ASSERT_NE(options.hostWindow, 0);
        ASSERT_EQ(PrepareHostRecord(session, image, options), noErr);
        const FilterRecord* record = HostRecord(session);
        EXPECT_EQ(((PlatformData*)record->platformData)->hwnd, options.hostWindow);

        // A 32-bit bitmap, so colours come back exactly whatever the screen.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 16;
        info.bmiHeader.biHeight = 16;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, 16, 16};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));

        // Pixel values 10, 20, 30, ... in rows of 12 bytes.
        uint8 bytes[24];
        for (int i = 0; i < 24; ++i) bytes[i] = (uint8)(10 * (i + 1));
        PSPixelMap map{};
        map.version = 1;
        map.bounds = VRect{0, 0, 2, 3};
        map.imageMode = c.mode;
        map.rowBytes = c.mode == plugInModeRGBColor ? 12 : 5;
        map.colBytes = c.colBytes;
        map.planeBytes = 1;
        map.baseAddr = bytes;
        ASSERT_EQ(record->displayPixels(&map, &map.bounds, 4, 5, dc), noErr);
        EXPECT_EQ(GetPixel(dc, 5, 4), c.first);
        EXPECT_EQ(GetPixel(dc, 7, 5), c.last);
        EXPECT_EQ(GetPixel(dc, 8, 5), RGB(255, 255, 255));  // nothing drawn past the map
        EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 255, 255));
        EXPECT_EQ(HostDisplayCount(session), 1);

        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        DeleteHostWindow(options.hostWindow);
        DeleteHostSession(session);
    }
}

}  // namespace
