// The demo sample: a generated gradient "photograph" and a word drawn from a
// tiny bitmap font, scaled up and anti-aliased by supersampling.
#include "demo_command.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "output_file.h"
#include "cli_errors.h"
#include "filter_render.h"
#include "look_fit.h"

namespace {

// Generates a sample picture with a word-shaped selection and renders it through the same steps as
// a user's picture. RunDemoCommand checks the output options and size, builds the look, opens the
// output, and only then draws the sample, fits the look to the selection, renders and writes. The
// word comes from the small glyph table, sampled several times per pixel to give soft edges. The
// size limits keep both sides within the 16-bit rectangle that the filter takes.
constexpr int kGlyphColumns = 5, kGlyphRows = 7, kSubsamples = 4, kSmallestSide = 16, kLargestSide = 4096;

// 5 x 7 glyphs, one string of '#' and '.' per row.
struct Glyph {
    char letter;
    const char* rows[kGlyphRows];
};

// Holds just the letters of the sample word; a letter without a glyph here would be drawn as a
// blank.
const Glyph kGlyphs[] = {
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
};

const Glyph* FindGlyph(char letter) {
    for (const Glyph& g : kGlyphs) {
        if (g.letter == letter) return &g;
    }
    return nullptr;
}

// True when the point (in font cells from the word's top-left corner) lies
// on a set cell of the word.
bool InsideWord(const char* word, int letters, double cx, double cy) {
    if (cx < 0 || cy < 0 || cy >= kGlyphRows) return false;
    // Each letter takes six columns, five of glyph and one of gap. A cx of 8.3 is column 8, which
    // is column 2 of letter 1; column 5 falls in the gap after letter 0. Negative values are
    // refused first, because the cast rounds towards zero and would pull -0.5 into column 0.
    int column = (int)cx;
    int letter = column / (kGlyphColumns + 1);
    int inLetter = column % (kGlyphColumns + 1);
    if (letter >= letters || inLetter >= kGlyphColumns) return false;
    const Glyph* g = FindGlyph(word[letter]);
    return g != nullptr && g->rows[(int)cy][inLetter] == '#';
}

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

}  // namespace

void MakeDemoPicture(Picture* picture, std::vector<uint8_t>* selection, int width, int height) {
    const int w = width, h = height;
    picture->width = w;
    picture->height = h;
    picture->planes = 3;
    picture->pixels.assign((size_t)w * h * 3, 0);
    picture->alpha.clear();

    // Sky from deep blue to a warm horizon, over rolling dark-green hills.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double u = (double)x / w, v = (double)y / h;
            // The two waves move the skyline between 0.53 and 0.71 of the height, so neither
            // division by hill nor by 1 - hill can meet zero.
            double hill = 0.62 + 0.06 * sin(u * 7.0 + 0.5) + 0.03 * sin(u * 19.0);
            double r, gr, b;
            if (v < hill) {
                // t runs from 0 at the top to 1 at the skyline, taking red from 0.20 to 0.95 and
                // blue from 0.75 down to 0.50.
                double t = v / hill;
                r = 0.20 + 0.75 * t * t;
                gr = 0.35 + 0.45 * t;
                b = 0.75 - 0.25 * t;
            } else {
                double t = Clamp01((v - hill) / (1.0 - hill));
                // shade stays within 0.35..0.65, so it varies the hill colours by a factor of 0.94
                // to 1.06.
                double shade = 0.5 + 0.5 * sin(u * 40.0 + t * 9.0) * 0.3;
                r = (0.18 - 0.10 * t) * (0.8 + shade * 0.4);
                gr = (0.40 - 0.20 * t) * (0.8 + shade * 0.4);
                b = (0.12 - 0.06 * t) * (0.8 + shade * 0.4);
            }
            uint8_t* p = &picture->pixels[((size_t)y * w + x) * 3];
            p[0] = (uint8_t)lround(Clamp01(r) * 255);
            p[1] = (uint8_t)lround(Clamp01(gr) * 255);
            p[2] = (uint8_t)lround(Clamp01(b) * 255);
        }
    }

    // The word, centred; a fractional cell size puts edges between pixels,
    // so the supersampled coverage is anti-aliased.
    const char* word = "LUSTRATA";
    const int letters = 8;
    // The last letter needs no gap after it: 8 x 6 - 1 = 47 cells.
    const int cellsAcross = letters * (kGlyphColumns + 1) - 1;
    // The smaller ratio keeps the word inside the picture at any proportions. At 720 x 240 a cell
    // is 13.5 pixels, the word 634.5 x 94.5, and its corner lies at 42.75, 72.75.
    const double cell = 13.5 * std::min((double)w / kDemoWidth, (double)h / kDemoHeight);
    const double left = (w - cellsAcross * cell) / 2.0, top = (h - kGlyphRows * cell) / 2.0;
    selection->assign((size_t)w * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSubsamples; ++sy) {
                for (int sx = 0; sx < kSubsamples; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel. The hit count is scaled to a byte with rounding: 8 hits of 16
                    // give 128, and all 16 give 255.
                    double px = x + (sx + 0.5) / kSubsamples, py = y + (sy + 0.5) / kSubsamples;
                    if (InsideWord(word, letters, (px - left) / cell, (py - top) / cell)) ++hits;
                }
            }
            (*selection)[(size_t)y * w + x] = (uint8_t)((hits * 255 + 8) / (kSubsamples * kSubsamples));
        }
    }
}

bool ParseDemoSize(const std::string& text, int* width, int* height, std::string* error) {
    *width = kDemoWidth;
    *height = kDemoHeight;
    if (text.empty()) return true;
    const char* p = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    long w = strtol(p, &end, 10);
    bool ok = end != p && errno == 0 && (*end == 'x' || *end == 'X');
    long h = 0;
    if (ok) {
        p = end + 1;
        h = strtol(p, &end, 10);
        ok = end != p && errno == 0 && *end == '\0';
    }
    // If the first number or the 'x' is bad, h is still 0, but ok already settles the result.
    if (!ok || w < kSmallestSide || h < kSmallestSide || w > kLargestSide || h > kLargestSide) {
        *error = "bad --size '" + text + "': expected WIDTHxHEIGHT, each " + std::to_string(kSmallestSide) +
                 ".." + std::to_string(kLargestSide);
        return false;
    }
    *width = (int)w;
    *height = (int)h;
    return true;
}

int RunDemoCommand(const DemoCommandOptions& options) {
    std::string error;
    ImageWriteOptions format;
    FilterSettings settings;
    int w = 0, h = 0;
    // A bad output name or size is a usage error; a look that cannot be
    // read is a failure.
    if (!ResolveOutputOptions(options.write, options.output, &format, &error) ||
        !ParseDemoSize(options.size, &w, &h, &error)) {
        ReportError(error);
        return kExitUsage;
    }
    if (!BuildLook(options.look, &settings, &error)) return ReportFailure(error);
    OutputFile file;
    // Opened before the sample is drawn, so an output that cannot be opened costs no rendering.
    if (!OpenOutputForRender(options.output, options.haveSeed, options.seed, settings, &file, &error))
        return ReportFailure(error);
    Picture in, out;
    std::vector<uint8_t> selection;
    MakeDemoPicture(&in, &selection, w, h);
    // Needs the finished selection, so it must follow MakeDemoPicture and come before the render
    // that uses the settings.
    FitLookToSelection(options.look, selection, in.width, in.height, &settings);
    // Rect is ordered top, left, bottom, right, so the height comes before the width.
    Rect whole = {0, 0, (int16)in.height, (int16)in.width};
    if (!RenderPicture(in, settings, selection, whole, true, options.quiet, &out, &error) ||
        !WritePicture(&file, out, format, &error)) {
        file.Discard();
        return ReportRunFailure(error);
    }
    if (options.output != "-") printf("wrote %s\n", EscapeControlCharacters(options.output).c_str());
    return kExitOk;
}
