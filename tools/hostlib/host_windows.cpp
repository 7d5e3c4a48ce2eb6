// Row windows and proxies: what the module asks for in inRect, outRect and
// maskRect is sampled into the host's buffers at the rates it gives. At a
// rate of 1 a window is the image's own pixels; above 1 it is a reduced
// proxy, each pixel standing for a block of the image, as editors serve
// previews. Output written into a full-size window is kept; output into a
// proxy is only shown.
#include <string.h>

#include "host_guard.h"
#include "host_internal.h"

namespace {

int32 Clamp(int32 v, int32 lo, int32 hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// First image coordinate of the block that window coordinate c stands for at
// a 16.16 sampling rate, and the end of the block (at least one pixel).
int32 BlockStart(int32 c, Fixed rate) {
    return (int32)(((int64_t)c * rate) >> 16);
}
int32 BlockEnd(int32 c, Fixed rate) {
    const int32 start = BlockStart(c, rate);
    const int32 end = (int32)(((int64_t)(c + 1) * rate) >> 16);
    return end > start ? end : start + 1;
}

bool PlaneRangeValid(const HostSession* s, int16 lo, int16 hi) {
    return lo >= 0 && hi >= lo && hi < s->source.planes;
}

// The data the record hands over for a window: the buffer itself, or in the
// strict host a guarded copy that is taken back at the next exchange.
void* WindowData(HostSession* s, void** slot, const std::vector<uint8>& data, const char* what) {
    if (!s->options.strict) return (void*)data.data();
    return GuardWindow(s, slot, data, what);
}

}  // namespace

void* GuardWindow(HostSession* s, void** slot, const std::vector<uint8>& data, const char* what) {
    GuardedRetire(*slot);
    *slot = GuardedAllocate(data.size(), what);
    if (*slot != nullptr) {
        memcpy(*slot, data.data(), data.size());
        s->guardedMemory = true;
    }
    return *slot;
}

void RetireWindows(HostSession* s) {
    for (void** slot : {&s->inWindow, &s->outWindow, &s->maskWindow}) {
        GuardedRetire(*slot);
        *slot = nullptr;
    }
}

bool EmptyRect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// Padding -1 replicates edge pixels, 0..255 pads with that value, -3 asks
// for an error; anything else replicates. A window pixel is outside the
// image when its block starts outside; the rest of a block that reaches
// past the edge is replicated from the edge.
OSErr SampleHostPixels(const uint8* pixels, int32 width, int32 height, int32 planes, const Rect& r, int16 lo,
                       int16 hi, Fixed rate, int16 padding, HostSampling sampling,
                       std::vector<uint8>* buffer) {
    if (EmptyRect(r) || rate <= 0 || lo < 0 || hi < lo || hi >= planes) return kHostParamErr;
    const int32 cols = r.right - r.left;
    const int32 rows = r.bottom - r.top;
    const int32 n = hi - lo + 1;
    buffer->assign((size_t)cols * rows * n, 0);
    // At a rate of 1 a row inside the image with every plane is one copy.
    const bool wholeRows = rate == 65536 && r.left >= 0 && r.right <= width && lo == 0 && n == planes;
    for (int32 j = 0; j < rows; ++j) {
        if (wholeRows && r.top + j >= 0 && r.top + j < height) {
            memcpy(&(*buffer)[(size_t)j * cols * n], &pixels[((size_t)(r.top + j) * width + r.left) * planes],
                   (size_t)cols * n);
            continue;
        }
        const int32 y0 = BlockStart(r.top + j, rate);
        const int32 y1 = sampling == kHostSampleArea ? BlockEnd(r.top + j, rate) : y0 + 1;
        for (int32 i = 0; i < cols; ++i) {
            const int32 x0 = BlockStart(r.left + i, rate);
            const int32 x1 = sampling == kHostSampleArea ? BlockEnd(r.left + i, rate) : x0 + 1;
            uint8* to = &(*buffer)[((size_t)j * cols + i) * n];
            const bool inside = x0 >= 0 && y0 >= 0 && x0 < width && y0 < height;
            if (!inside && padding == -3) return kHostParamErr;
            if (!inside && padding >= 0 && padding <= 255) {
                for (int32 k = 0; k < n; ++k) to[k] = (uint8)padding;
                continue;
            }
            // The block's mean, rounded to nearest.
            const int32 count = (x1 - x0) * (y1 - y0);
            for (int32 k = 0; k < n; ++k) {
                int64_t sum = 0;
                for (int32 y = y0; y < y1; ++y) {
                    const size_t rowAt = (size_t)Clamp(y, 0, height - 1) * width;
                    for (int32 x = x0; x < x1; ++x)
                        sum += pixels[(rowAt + Clamp(x, 0, width - 1)) * planes + lo + k];
                }
                to[k] = (uint8)((sum + count / 2) / count);
            }
        }
    }
    return noErr;
}

int16 SampleHostImage(const HostImage& image, Rect window, Fixed rate, int16 padding, HostSampling sampling,
                      HostImage* out) {
    if (out == nullptr || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != (size_t)image.width * image.height * image.planes)
        return kHostParamErr;
    HostImage result;
    result.width = window.right - window.left;
    result.height = window.bottom - window.top;
    result.planes = image.planes;
    OSErr err = SampleHostPixels(image.pixels.data(), image.width, image.height, image.planes, window, 0,
                                 (int16)(image.planes - 1), rate, padding, sampling, &result.pixels);
    if (err != noErr) return err;
    *out = result;
    return noErr;
}

void BlendByCoverage(uint8* out, const uint8* filtered, const uint8* original, const uint8* coverage,
                     int32 count, int32 planes) {
    const size_t n = (size_t)planes;
    if (coverage == nullptr) {
        if (out != filtered) memmove(out, filtered, (size_t)count * n);
        return;
    }
    for (int32 x = 0; x < count;) {
        // Runs of fully selected or unselected pixels are copies.
        const int32 m = coverage[x];
        int32 end = x + 1;
        if (m == 0 || m == 255) {
            while (end < count && coverage[end] == m) end++;
            const uint8* from = m == 255 ? filtered : original;
            if (out != from) memmove(out + x * n, from + x * n, (size_t)(end - x) * n);
            x = end;
            continue;
        }
        for (size_t k = 0; k < n; ++k) {
            const int32 f = filtered[x * n + k], o = original[x * n + k];
            out[x * n + k] = (uint8)((f * m + o * (255 - m) + 127) / 255);
        }
        x = end;
    }
}

namespace {

// In place, with the output masked: the pixels of a taken row inside the
// filter rectangle are blended with the originals they replace; outside it
// the originals stay.
void CommitMaskedRow(HostSession* s, const uint8* from, int32 y, int32 left, int32 right, int32 lo, int32 n) {
    HostImage& image = s->source;
    const Rect& f = s->record.filterRect;
    if (y < f.top || y >= f.bottom) return;
    const int32 x0 = left > f.left ? left : f.left;
    const int32 x1 = right < f.right ? right : f.right;
    const uint8* coverage = s->maskPixels != nullptr ? s->maskPixels + (size_t)y * image.width : nullptr;
    uint8* row = &image.pixels[(size_t)y * image.width * image.planes];
    if (lo == 0 && n == image.planes) {
        if (x1 > x0) {
            BlendByCoverage(row + (size_t)x0 * n, from + (size_t)(x0 - left) * n, row + (size_t)x0 * n,
                            coverage != nullptr ? coverage + x0 : nullptr, x1 - x0, n);
        }
        return;
    }
    for (int32 x = x0; x < x1; ++x) {
        for (int32 k = 0; k < n; ++k) {
            uint8* to = row + (size_t)x * image.planes + lo + k;
            BlendByCoverage(to, from + (size_t)(x - left) * n + k, to,
                            coverage != nullptr ? coverage + x : nullptr, 1, 1);
        }
    }
}

}  // namespace

// Copies the pending output window into the output image when it is kept.
void CommitPendingOutput(HostSession* s) {
    PendingOutput& p = s->pending;
    HostImage& image = OutputImage(s);
    // The strict host's output window is a guarded copy of the buffer.
    if (p.active && s->outWindow != nullptr) memcpy(s->outBuffer.data(), s->outWindow, s->outBuffer.size());
    if (p.active && p.keep && !s->outBuffer.empty()) {
        const Rect& r = p.rect;
        const int32 cols = r.right - r.left;
        const int32 n = p.hiPlane - p.loPlane + 1;
        const bool wholeRows = r.left >= 0 && r.right <= image.width && p.loPlane == 0 && n == image.planes;
        const bool masked = s->inPlace && s->record.autoMask;
        for (int32 y = r.top; y < r.bottom; ++y) {
            if (y < 0 || y >= image.height) continue;
            if (s->inPlace) s->rowsCommitted[y] = 1;
            const uint8* rowFrom = &s->outBuffer[(size_t)(y - r.top) * cols * n];
            if (masked) {
                const int32 left = r.left > 0 ? r.left : 0;
                const int32 right = r.right < image.width ? r.right : image.width;
                CommitMaskedRow(s, rowFrom + (size_t)(left - r.left) * n, y, left, right, p.loPlane, n);
                continue;
            }
            if (wholeRows) {
                // The window's row lies inside the image with every plane: one copy.
                memcpy(&image.pixels[((size_t)y * image.width + r.left) * n], rowFrom, (size_t)cols * n);
                continue;
            }
            for (int32 x = r.left; x < r.right; ++x) {
                if (x < 0 || x >= image.width) continue;
                const uint8* from = rowFrom + (size_t)(x - r.left) * n;
                uint8* to = &image.pixels[((size_t)y * image.width + x) * image.planes];
                for (int32 k = 0; k < n; ++k) to[p.loPlane + k] = from[k];
            }
        }
    }
    p = PendingOutput{};
}

namespace {

// In place, a row whose output was taken no longer holds its input.
bool RowsStillHeld(const HostSession* s, const Rect& r) {
    if (!s->inPlace || EmptyRect(r)) return true;
    for (int32 y = r.top; y < r.bottom; ++y) {
        if (y >= 0 && y < s->source.height && s->rowsCommitted[y]) return false;
    }
    return true;
}

}  // namespace

// Serves the windows the record asks for: the output written into the last
// window is taken first, then input, output and mask buffers are filled.
OSErr ServeWindows(HostSession* s, bool byAdvanceState) {
    FilterRecord& rec = s->record;
    CommitPendingOutput(s);
    // The last exchange's windows are the host's again.
    RetireWindows(s);
    rec.inData = rec.outData = rec.maskData = nullptr;
    rec.inRowBytes = rec.outRowBytes = rec.maskRowBytes = 0;

    HostExchange exchange;
    exchange.selector = s->selector;
    exchange.byAdvanceState = byAdvanceState;
    exchange.inRect = rec.inRect;
    exchange.outRect = rec.outRect;
    exchange.maskRect = rec.maskRect;
    exchange.inLoPlane = rec.inLoPlane;
    exchange.inHiPlane = rec.inHiPlane;
    exchange.inputRate = rec.inputRate;
    exchange.maskRate = rec.maskRate;

    if (byAdvanceState && s->options.failAdvanceStateAt >= 0 &&
        s->advanceCalls - 1 == s->options.failAdvanceStateAt) {
        s->exchanges.push_back(exchange);
        return s->options.advanceStateError;
    }

    // In place the image can serve each row once, before its output is taken.
    if (!RowsStillHeld(s, rec.inRect) || !RowsStillHeld(s, rec.outRect)) return kHostParamErr;
    const HostSampling sampling = s->options.proxySampling;
    const Fixed inRate = rec.inputRate > 0 ? rec.inputRate : kUnitRate;
    if (!EmptyRect(rec.inRect)) {
        if (!PlaneRangeValid(s, rec.inLoPlane, rec.inHiPlane)) return kHostParamErr;
        const HostImage& src = s->source;
        OSErr err =
            SampleHostPixels(src.pixels.data(), src.width, src.height, src.planes, rec.inRect, rec.inLoPlane,
                             rec.inHiPlane, inRate, rec.inputPadding, sampling, &s->inBuffer);
        if (err != noErr) return err;
        rec.inData = WindowData(s, &s->inWindow, s->inBuffer, "the input window");
        rec.inRowBytes = (rec.inRect.right - rec.inRect.left) * (rec.inHiPlane - rec.inLoPlane + 1);
    }
    if (!EmptyRect(rec.outRect)) {
        if (!PlaneRangeValid(s, rec.outLoPlane, rec.outHiPlane)) return kHostParamErr;
        // The output starts as the image holds it, so untouched pixels stay;
        // a proxy's output is reduced like its input, and padded as asked.
        const HostImage& work = OutputImage(s);
        OSErr err = SampleHostPixels(work.pixels.data(), work.width, work.height, work.planes, rec.outRect,
                                     rec.outLoPlane, rec.outHiPlane, inRate, rec.outputPadding, sampling,
                                     &s->outBuffer);
        if (err != noErr) return err;
        rec.outData = WindowData(s, &s->outWindow, s->outBuffer, "the output window");
        rec.outRowBytes = (rec.outRect.right - rec.outRect.left) * (rec.outHiPlane - rec.outLoPlane + 1);
        s->pending.active = true;
        s->pending.fullSize = inRate == kUnitRate;
        s->pending.keep = s->keepOutput && s->pending.fullSize;
        s->pending.rect = rec.outRect;
        s->pending.loPlane = rec.outLoPlane;
        s->pending.hiPlane = rec.outHiPlane;
    }
    if (rec.haveMask && !EmptyRect(rec.maskRect)) {
        const Fixed maskRate = rec.maskRate > 0 ? rec.maskRate : kUnitRate;
        OSErr err = SampleHostPixels(s->maskPixels, s->source.width, s->source.height, 1, rec.maskRect, 0, 0,
                                     maskRate, rec.maskPadding, sampling, &s->maskBuffer);
        if (err != noErr) return err;
        rec.maskData = WindowData(s, &s->maskWindow, s->maskBuffer, "the mask window");
        rec.maskRowBytes = rec.maskRect.right - rec.maskRect.left;
        exchange.maskServed = true;
    }
    s->exchanges.push_back(exchange);
    if (s->options.onExchange) s->options.onExchange();
    return noErr;
}

int16 PI_CALL HostAdvanceState() {
    if (activeSession == nullptr) return kHostParamErr;
    if (CheckingModule(activeSession) && activeSession->selector != filterSelectorStart &&
        activeSession->selector != filterSelectorContinue)
        AddViolation(activeSession,
                     "advanceState was called during selector " + std::to_string(activeSession->selector));
    ++activeSession->advanceCalls;
    return ServeWindows(activeSession, true);
}
