// The surface passes over a 4000 x 3000 selection with a long, detailed edge:
// lines of text-like glyphs with anti-aliased strokes, generated from a fixed
// seed so that every run measures the same work.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <string>

#include "surface/field_passes.h"
#include "surface_fixture.h"

namespace {

const int32 kWidth = 4000;
const int32 kHeight = 3000;

// A small linear congruential generator: the same glyphs on every machine.
struct Lcg {
    uint32 state;
    int32 Next(int32 range) {
        state = state * 1103515245u + 12345u;
        return (int32)((state >> 16) % (uint32)range);
    }
};

// One stroke of a glyph: a thick segment (capsule) or a ring, in pixels.
struct Stroke {
    double x0, y0, x1, y1;  // segment ends, or centre and (radius, unused) for a ring
    double halfWidth;
    bool ring;
};

double SegmentDistance(const Stroke& s, double px, double py) {
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    double t = ((px - s.x0) * dx + (py - s.y0) * dy) / (dx * dx + dy * dy);
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    double ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

double StrokeDistance(const Stroke& s, double px, double py) {
    if (!s.ring) return SegmentDistance(s, px, py);
    double ex = px - s.x0, ey = py - s.y0;
    return std::fabs(std::sqrt(ex * ex + ey * ey) - s.x1);
}

// Lines of glyphs 36 x 56 pixels on an 80-pixel line pitch, with word gaps.
void MakeTextSelection(SurfaceFixture* f) {
    const int32 cellWidth = 36, cellHeight = 56, linePitch = 80, margin = 60;
    Lcg random{20240601u};
    for (int32 top = margin; top + cellHeight < kHeight - margin; top += linePitch) {
        for (int32 left = margin; left + cellWidth < kWidth - margin; left += cellWidth + 6) {
            if (random.Next(7) == 0) continue;  // a space between words
            Stroke strokes[5];
            int32 count = 2 + random.Next(4);
            for (int32 n = 0; n < count; n++) {
                Stroke& s = strokes[n];
                s.halfWidth = 2.5 + random.Next(3);
                s.ring = random.Next(4) == 0;
                if (s.ring) {
                    s.x0 = left + 18;
                    s.y0 = top + 20 + random.Next(18);
                    s.x1 = 8 + random.Next(6);
                    s.y1 = 0;
                } else {
                    s.x0 = left + 6 + random.Next(25);
                    s.y0 = top + 6 + random.Next(45);
                    s.x1 = left + 6 + random.Next(25);
                    s.y1 = top + 6 + random.Next(45) + 0.5;  // never a zero-length segment
                }
            }
            for (int32 y = top; y < top + cellHeight; y++) {
                for (int32 x = left; x < left + cellWidth; x++) {
                    double best = 0;
                    for (int32 n = 0; n < count; n++) {
                        double c = strokes[n].halfWidth + 0.5 - StrokeDistance(strokes[n], x + 0.5, y + 0.5);
                        if (c > best) best = c;
                    }
                    if (best > 1) best = 1;
                    f->SetCoverage(x, y, (uint8)(best * 255));
                }
            }
        }
    }
}

SurfaceFixture* TextFixture() {
    static SurfaceFixture* fixture = nullptr;
    if (fixture == nullptr) {
        fixture = new SurfaceFixture(kWidth, kHeight, true);
        MakeTextSelection(fixture);
    }
    return fixture;
}

// Unselected pixels with a selected neighbour: one stamp each such pair.
int64_t CountEdgePairs(SurfaceFixture* f) {
    FilterGlobals* g = f->g();
    int64_t pairs = 0;
    for (int32 y = -1; y <= kHeight; y++) {
        for (int32 x = -1; x <= kWidth; x++) {
            if (MaskValue(g, x, y) != 0) continue;
            pairs += MaskValue(g, x - 1, y) != 0;
            pairs += MaskValue(g, x + 1, y) != 0;
            pairs += MaskValue(g, x, y - 1) != 0;
            pairs += MaskValue(g, x, y + 1) != 0;
        }
    }
    return pairs;
}

// Arguments: radius setting, threads (0: all), 1 for the literal stamping.
void SurfacePasses(benchmark::State& state) {
    SurfaceFixture* f = TextFixture();
    f->settings()->radius = (int32)state.range(0);
    f->settings()->height = 60;
    f->settings()->shape = 4;
    const bool literal = state.range(2) != 0;
    if (state.range(1) > 0) {
        setenv("LUSTRATA_THREADS", std::to_string(state.range(1)).c_str(), 1);
    } else {
        unsetenv("LUSTRATA_THREADS");
    }
    EndRunWorkers(f->g());
    for (auto _ : state) {
        f->BuildTables();
        f->ClearField();
        if (literal) {
            f->StampLiterally();
        } else {
            f->Stamp();
        }
        f->Fill();
        // As the row-pass machine does them: whole and split, or row by row.
        const int32 bands = FieldPassBands(f->g());
        if (bands > 1) {
            SmoothFieldDown(f->g(), bands);
            SmoothFieldUp(f->g(), bands);
            ProfileAndTextureField(f->g(), bands);
        } else {
            f->SmoothDown();
            f->SmoothUp();
            f->Profile();
        }
        benchmark::DoNotOptimize(HeightField(f->g())[kWidth / 2]);
    }
    EndRunWorkers(f->g());
    unsetenv("LUSTRATA_THREADS");
    state.counters["radiusPx"] = f->g()->radiusPx;
    state.counters["stamps"] = (double)CountEdgePairs(f);
}

BENCHMARK(SurfacePasses)
    ->ArgNames({"radius", "threads", "literal"})
    ->Args({10, 0, 0})
    ->Args({50, 0, 0})
    ->Args({100, 0, 0})
    ->Args({10, 1, 0})
    ->Args({50, 1, 0})
    ->Args({100, 1, 0})
    ->Args({10, 1, 1})
    ->Args({50, 1, 1})
    ->Args({100, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
