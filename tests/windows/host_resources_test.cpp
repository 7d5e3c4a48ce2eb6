// The module's bitmap, icon and cursor resources, as the system loads them;
// the built-in pictures hold the same bytes as the native build's arrays, and
// the dialog's art has the sizes the dialog draws it at.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "builtin_picture_data.h"
#include "plugin_loader.h"

namespace {

class HostResources : public ::testing::Test {
   protected:
    void SetUp() override {
        const char* path = getenv("LUSTRATA_MODULE");
        module = LoadLibraryA(path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }
    // Compares the resource as stored. A bitmap resource starts at its info header, without the
    // file header of a .bmp file, so the arrays must start there too. The size is asserted first
    // to keep memcmp in bounds. The locked data belongs to the module and needs no release.
    void ExpectBitmapBytes(int id, const uint8* bytes, size_t size) {
        HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
        ASSERT_NE(info, nullptr) << id;
        ASSERT_EQ(SizeofResource(module, info), size) << id;
        const void* data = LockResource(LoadResource(module, info));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(memcmp(data, bytes, size), 0) << id;
    }
    // A 24-bit bitmap resource as a DIB section, so its pixels can be read.
    HBITMAP LoadDib(int id) {
        // Without LR_CREATEDIBSECTION the result would be a bitmap suited to the screen, with no
        // pixel pointer to read. Zero width and height keep the resource's own size. The caller
        // deletes the bitmap.
        return (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    }
    HMODULE module = nullptr;
};

struct DibPixels {
    // Its bmBits points into the bitmap's own memory, so it may be read only until that bitmap is
    // deleted.
    DIBSECTION section;
    bool ok;
};

DibPixels ReadDib(HBITMAP bitmap) {
    DibPixels dib = {};
    // The order matters: the later tests read fields that only a successful GetObjectA fills. It
    // returns the full DIBSECTION size only for a DIB section, and 24 bits are required because
    // PixelAt steps three bytes per pixel.
    dib.ok = bitmap != nullptr &&
             GetObjectA(bitmap, sizeof dib.section, &dib.section) == sizeof dib.section &&
             dib.section.dsBm.bmBits != nullptr && dib.section.dsBm.bmBitsPixel == 24;
    return dib;
}

// The pixel (x, y) from the top as 0xRRGGBB; the rows are stored bottom-up.
uint32_t PixelAt(const DibPixels& dib, int x, int y) {
    const BITMAP& bm = dib.section.dsBm;
    // In a bitmap 12 rows high, y = 0 is stored row 11. The stride has to be bmWidthBytes, since
    // rows are padded to four bytes: 135 pixels take 405 bytes, stored as 408. There is no range
    // check, so x and y must lie inside the bitmap.
    const uint8* row = (const uint8*)bm.bmBits + (size_t)(bm.bmHeight - 1 - y) * bm.bmWidthBytes;
    const uint8* p = row + x * 3;
    // The bytes are stored blue, green, red.
    return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}

struct ArtSize {
    int id, width, height;
};

// Face, tracks, thumb, toggle states, pads, decorations and button pictures.
const ArtSize kDialogArt[] = {
    {239, 680, 370}, {125, 135, 12}, {136, 135, 12}, {139, 135, 12}, {129, 135, 12}, {133, 135, 12},
    {140, 135, 12},  {137, 135, 12}, {221, 135, 12}, {138, 135, 12}, {142, 135, 12}, {130, 135, 12},
    {135, 70, 12},   {120, 12, 10},  {148, 10, 10},  {149, 10, 10},  {150, 10, 10},  {151, 10, 10},
    {234, 10, 10},   {235, 10, 10},  {236, 10, 10},  {237, 10, 10},  {238, 10, 10},  {218, 85, 85},
    {219, 85, 85},   {240, 17, 17},  {122, 20, 19},  {223, 39, 16},  {224, 39, 16},  {225, 11, 11},
    {228, 64, 16},
};

// Pictures the dialog copies straight onto its face, with the client point
// they go to: their corners show the face beneath, so their edges do not show.
struct ArtPlace {
    int id, left, top;
};
// Each picture must lie wholly within the 680 x 370 face, because PixelAt does not check its
// coordinates. Picture 219, for example, covers rows 283 to 367.
const ArtPlace kPlacedArt[] = {
    {125, 66, 54},  {136, 66, 73},   {139, 66, 130}, {129, 66, 150},  {133, 66, 92},  {140, 66, 190},
    {137, 66, 111}, {221, 66, 228},  {138, 66, 170}, {142, 66, 209},  {130, 66, 247}, {135, 267, 126},
    {218, 61, 283}, {219, 146, 283}, {240, 186, 20}, {122, 270, 239},
};

TEST_F(HostResources, BuiltinPicturesMatchTheNativeBuild) {
    ExpectBitmapBytes(204, kBuiltinPicture204, sizeof kBuiltinPicture204);
    ExpectBitmapBytes(206, kBuiltinPicture206, sizeof kBuiltinPicture206);
    ExpectBitmapBytes(207, kBuiltinPicture207, sizeof kBuiltinPicture207);
}

TEST_F(HostResources, AboutPicturesAndAlertIconLoad) {
    for (int id : {126, 127, 131, 144, 204, 206, 207}) {
        HBITMAP bitmap = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0);
        EXPECT_NE(bitmap, nullptr) << id;
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    // Bitmap 148 in kDialogArt is a different resource: numbers are separate for each resource
    // type. LoadIconA returns a shared icon, so it is not destroyed here.
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(148));
    EXPECT_NE(icon, nullptr);
}

TEST_F(HostResources, DialogArtHasItsSizes) {
    for (const ArtSize& art : kDialogArt) {
        HBITMAP bitmap = LoadDib(art.id);
        DibPixels dib = ReadDib(bitmap);
        // Does not stop the test, so the bitmap is still deleted below and the remaining pictures
        // are checked.
        EXPECT_TRUE(dib.ok) << art.id;
        if (dib.ok) {
            EXPECT_EQ(dib.section.dsBm.bmWidth, art.width) << art.id;
            EXPECT_EQ(dib.section.dsBm.bmHeight, art.height) << art.id;
        }
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
}

TEST_F(HostResources, PlacedArtMeltsIntoTheFace) {
    HBITMAP face_bitmap = LoadDib(239);
    DibPixels face = ReadDib(face_bitmap);
    ASSERT_TRUE(face.ok);
    for (const ArtPlace& place : kPlacedArt) {
        HBITMAP bitmap = LoadDib(place.id);
        DibPixels art = ReadDib(bitmap);
        EXPECT_TRUE(art.ok) << place.id;
        if (art.ok) {
            int w = art.section.dsBm.bmWidth, h = art.section.dsBm.bmHeight;
            // The last column and row are w - 1 and h - 1. For picture 125, 135 x 12 at (66, 54),
            // the bottom right corner (134, 11) is compared with face pixel (200, 65).
            const int corners[4][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
            for (const auto& c : corners) {
                EXPECT_EQ(PixelAt(art, c[0], c[1]), PixelAt(face, place.left + c[0], place.top + c[1]))
                    << place.id << " at " << c[0] << "," << c[1];
            }
        }
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    DeleteObject(face_bitmap);
}

// The knob: opaque only in a small blue ball around (2, 2).
TEST_F(HostResources, KnobIconIsASmallBlueBall) {
    // Loaded without LR_SHARED, so this icon belongs to the test and is destroyed at the end.
    HICON icon = (HICON)LoadImageA(module, MAKEINTRESOURCEA(122), IMAGE_ICON, 32, 32, 0);
    ASSERT_NE(icon, nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    // A negative height stores the rows from the top, so pixel (x, y) is pixels[y * 32 + x].
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    // Two backgrounds are needed to tell transparent from opaque: an opaque black pixel would go
    // unnoticed on black but shows on white.
    for (uint32_t background : {0x000000u, 0xFFFFFFu}) {
        void* bits = nullptr;
        HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(target, nullptr);
        uint32_t* pixels = (uint32_t*)bits;
        for (int i = 0; i < 32 * 32; ++i) pixels[i] = background;
        HGDIOBJ old = SelectObject(dc, target);
        EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
        // GDI may hold drawing back in a batch, so it is flushed before the pixels are read
        // directly from memory.
        GdiFlush();
        // The top byte of a 32-bit pixel is not part of the colour and is masked off. Blue is the
        // lowest byte and red the third.
        uint32_t centre = pixels[2 * 32 + 2] & 0xFFFFFF;
        EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << "blue over red at (2, 2)";
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Everything outside the 7 x 7 corner must still be background. Within the corner
                // only (2, 2) is checked.
                if (x > 6 || y > 6) {
                    EXPECT_EQ(pixels[y * 32 + x] & 0xFFFFFF, background) << x << "," << y;
                }
            }
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(target);
    }
    DeleteDC(dc);
    DestroyIcon(icon);
}

TEST_F(HostResources, HandCursorsAreMonochromeWithTheirHotSpot) {
    for (int id : {107, 108}) {
        // A shared cursor, which must not be destroyed by the caller.
        HCURSOR cursor = LoadCursorA(module, MAKEINTRESOURCEA(id));
        ASSERT_NE(cursor, nullptr) << id;
        ICONINFO info = {};
        // Makes new bitmaps for the caller, which is why they are deleted below although the
        // cursor itself is not.
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
        EXPECT_FALSE(info.fIcon) << id;
        EXPECT_EQ(info.xHotspot, 8u) << id;
        EXPECT_EQ(info.yHotspot, 8u) << id;
        EXPECT_EQ(info.hbmColor, nullptr) << id << " is monochrome";
        BITMAP mask = {};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, 32) << id;
        EXPECT_EQ(mask.bmHeight, 64) << id << ": AND and XOR masks";
        if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
        if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    }
}

TEST_F(HostResources, MessageDialogsExist) {
    for (const char* name : {"ABOUTBOX", "NOT_ENOUGH_MEMORY", "FILE_NOT_FOUND"}) {
        // Resources named by text, not by number. Only their presence is checked; no dialog is
        // created.
        EXPECT_NE(FindResourceA(module, name, (LPCSTR)RT_DIALOG), nullptr) << name;
    }
}

}  // namespace
