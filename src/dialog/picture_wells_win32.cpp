// The environment button and the texture well: 64 x 64 views of the two
// picture canvases on button faces; the well pans with the pointer.
#include <stdlib.h>

#include "../pictures/canvas.h"
#include "dialog_parts_win32.h"
#include "dialog_scale.h"
#include "dialog_shared_win32.h"
#include "picture_wells_win32.h"
#include "texture_well_math.h"

namespace {

enum { kWorldFrame = 37, kWorldButton = 38, kWellFrame = 49, kWell = 50 };

// Copies a block of the canvas to (destLeft, destTop) with a halftone stretch
// copy, the piece's place and size scaled to the dialog's dpi (a plain copy
// at 96). Pixels outside the canvas come out black.
void CopyCanvasBlock(HDC dc, const Canvas* canvas, const WellPiece& piece, int destLeft, int destTop) {
    if (piece.width <= 0 || piece.height <= 0) return;
    const int32 rowBytes = (piece.width * 3 + 3) & ~3;
    BYTE* bits = (BYTE*)calloc((size_t)rowBytes * piece.height, 1);
    if (bits == nullptr) return;
    for (int32 y = 0; y < piece.height; ++y) {
        for (int32 x = 0; x < piece.width; ++x) {
            const RGBPixel p = GetCanvasPixel(canvas, piece.sourceLeft + x, piece.sourceTop + y);
            BYTE* q = bits + (size_t)y * rowBytes + x * 3;
            q[0] = p.blue;
            q[1] = p.green;
            q[2] = p.red;
        }
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = piece.width;
    info.bmiHeader.biHeight = -piece.height;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;

    POINT oldOrigin;
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    const int left = Px(piece.destLeft), top = Px(piece.destTop);
    const int width = Px(piece.destLeft + piece.width) - left,
              height = Px(piece.destTop + piece.height) - top;
    StretchDIBits(dc, destLeft + left, destTop + top, width, height, 0, 0, piece.width, piece.height, bits,
                  &info, DIB_RGB_COLORS, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
    free(bits);
}

}  // namespace

void DrawWorldButton(HWND dialog, const DRAWITEMSTRUCT* request, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    const bool pressed = (request->itemState & ODS_SELECTED) != 0;
    const bool focused = (request->itemState & ODS_FOCUS) != 0;
    HDC dc = GetDC(dialog);
    RECT face = ControlRect(dialog, kWorldFrame);
    DrawButtonFace(dc, &face, pressed, focused, false, 0xFFFFFF);
    const Canvas* canvas = s != nullptr ? CanvasFromHandle(s->environmentCanvas) : nullptr;
    if (canvas != nullptr) {
        const RECT at = ControlRect(dialog, kWorldButton);
        const int shift = pressed ? Px(1) : 0;
        const WellPiece base = {0, 0, 0, 0, kWellSide, kWellSide};
        CopyCanvasBlock(dc, canvas, base, at.left + shift, at.top + shift);
    }
    ReleaseDC(dialog, dc);
}

void DrawTextureWell(HWND dialog, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    HDC dc = GetDC(dialog);
    RECT face = ControlRect(dialog, kWellFrame);
    DrawButtonFace(dc, &face, false, false, false, 0xFFFFFF);
    const RECT well = ControlRect(dialog, kWell);
    const Canvas* canvas = CanvasFromHandle(s->textureCanvas);
    if (canvas == nullptr) {
        HBRUSH grey = CreateSolidBrush(0x808080);
        FillRect(dc, &well, grey);
        DeleteObject(grey);
    } else {
        // Offsets outside the period (a damaged settings file) are taken
        // modulo the period.
        const int32 ox = PannedOffset(s->textureOffsetX, 0, s->textureWidth);
        const int32 oy = PannedOffset(s->textureOffsetY, 0, s->textureHeight);
        WellPiece pieces[4];
        const int32 count = TextureWellPieces(ox, oy, s->textureWidth, s->textureHeight, pieces);
        for (int32 i = 0; i < count; ++i)
            CopyCanvasBlock(dc, canvas, pieces[i], well.left - Px(1), well.top - Px(1));
    }
    ReleaseDC(dialog, dc);
}

void TrackTextureWell(HWND dialog, FilterGlobals* g, POINT p) {
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    const RECT well = ControlRect(dialog, kWell);
    ControlValue[kWell] = PtInRect(&well, p) ? 1 : 0;
    // The texture moves by its own pixels, as the well shows them at 96 dpi.
    POINT texturePoint = {MulDiv(p.x, kBaseDpi, DialogDpi), MulDiv(p.y, kBaseDpi, DialogDpi)};
    if (TextureWellStep(s, TrackingPoint(texturePoint))) DrawTextureWell(dialog, g);
}
