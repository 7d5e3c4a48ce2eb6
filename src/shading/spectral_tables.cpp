// Spectral colour tables. Floating point happens only here, once per global
// block or once per render; pass 5 reads the integer results.
#include "spectral_tables.h"
#include "../core/exact_math.h"

#include <math.h>

#include "../core/setting_limits.h"
#include "spectral_locus.h"

namespace {

// Chromaticity primaries (x, y); z = 1 - (x + y).
const float kPrimaryX[3] = {0.64f, 0.29f, 0.15f};
const float kPrimaryY[3] = {0.33f, 0.60f, 0.06f};

// Expansion along the first row. The sign of the result follows the column order, so the
// numerators and the divisor in SpectralColour must keep the same order.
double Det3(double a0, double a1, double a2, double b0, double b1, double b2, double c0, double c1,
            double c2) {
    // Columns a, b, c.
    return a0 * (b1 * c2 - c1 * b2) - b0 * (a1 * c2 - c1 * a2) + c0 * (a1 * b2 - b1 * a2);
}

float PrimaryZ(int32 i) {
    return (float)(1.0 - ((double)kPrimaryX[i] + (double)kPrimaryY[i]));
}

// The solved colour of locus row k, z taken in single precision.
SpectralRGB LocusColour(int32 k) {
    float x = SpectralLocus[k][0];
    float y = SpectralLocus[k][1];
    float z = (float)(1.0 - ((double)x + (double)y));
    return SpectralColour(x, y, z);
}

float Channel(const SpectralRGB& c, int32 channel) {
    return channel == 0 ? c.r : (channel == 1 ? c.g : c.b);
}

}  // namespace

// Solves for the amounts of the three primaries that add up to (x, y, z). Each numerator is the
// divisor's determinant with one primary's column replaced by the target.
SpectralRGB SpectralColour(float x, float y, float z) {
    double rx = kPrimaryX[0], ry = kPrimaryY[0], rz = PrimaryZ(0);
    double gx = kPrimaryX[1], gy = kPrimaryY[1], gz = PrimaryZ(1);
    double bx = kPrimaryX[2], by = kPrimaryY[2], bz = PrimaryZ(2);
    double px = x, py = y, pz = z;
    // Cramer's rule: the columns of the system are the three primaries.
    double det = Det3(rx, ry, rz, gx, gy, gz, bx, by, bz);
    SpectralRGB out;
    out.r = (float)(Det3(px, py, pz, gx, gy, gz, bx, by, bz) / det);
    out.g = (float)(Det3(rx, ry, rz, px, py, pz, bx, by, bz) / det);
    out.b = (float)(Det3(rx, ry, rz, gx, gy, gz, px, py, pz) / det);
    // Both spectrum builders raise these components to fractional powers, so a negative one must
    // be cut off here.
    if (out.r < 0.0f) out.r = 0.0f;
    if (out.g < 0.0f) out.g = 0.0f;
    if (out.b < 0.0f) out.b = 0.0f;
    return out;
}

void BuildFilmSpectrum(FilterGlobals* g) {
    // The sums are accumulated below, so without this reset a second call would double them.
    for (int32 c = 0; c < 3; c++) g->filmSpectrumSum[c] = 0;
    for (int32 k = 0; k < kSpectrumRows; k++) {
        int32 lambda = 380 + 5 * k;
        SpectralRGB rgb = LocusColour(k);
        // Intensity fades towards both ends of the visible range.
        float intensity = 1.0f;
        // Falls linearly from 1.0 at 700 nm to 0.1 at 780; 740 nm gives 0.1 + 0.9 * 40 / 80 =
        // 0.55.
        if (lambda > 700) intensity = (float)(0.1 + 0.9 * (double)(780 - lambda) / 80.0);
        if (lambda < 420) intensity = (float)(0.1 + 0.9 * (double)(lambda - 380) / 40.0);
        for (int32 c = 0; c < 3; c++) {
            double value = ExactPow((double)intensity * (double)Channel(rgb, c), 0.45) * 185.0;
            g->FilmSpectrum[c][k] = (int32)value;
            // Doubled because the interference weight in BuildFilmTint reaches 2; the sum is thus
            // the largest total a channel can collect there.
            g->filmSpectrumSum[c] += 2 * g->FilmSpectrum[c][k];
        }
    }
}

void BuildCausticSpectrum(FilterGlobals* g) {
    for (int32 k = 0; k < kSpectrumRows; k++) {
        int32 lambda = 380 + 5 * k;
        SpectralRGB rgb = LocusColour(k);
        double weight = 1.0;
        // Unlike the film's intensity, this weight reaches 0 at both ends: 690 nm gives 90 / 180 =
        // 0.5, and 780 nm gives 0.
        if (lambda > 600) weight = (double)(780 - lambda) / 180.0;
        if (lambda < 440) weight = (double)(lambda - 380) / 60.0;
        // Red gets a smaller exponent (brighter), rising towards violet.
        float redExponent = 0.1f;
        // Runs from 0.1 at 500 nm to 0.3 at 380, where red meets the exponent of the other
        // channels; 440 nm gives 0.2.
        if (lambda < 500) redExponent = (float)((double)(500 - lambda) / 120.0 * 0.2 + 0.1);
        const double exponents[3] = {(double)redExponent, 0.3, 0.3};
        for (int32 c = 0; c < 3; c++) {
            g->CausticSpectrum[c][k] =
                (int32)(ExactPow((double)Channel(rgb, c), exponents[c]) * (weight * 185.0));
        }
    }
    // Box-smooth each channel over the twelve rows before each slot.
    for (int32 c = 0; c < 3; c++) {
        // A separate buffer, since later slots still need the unsmoothed values of earlier rows.
        int32 smoothed[kCausticSlots];
        for (int32 i = 0; i < kCausticSlots; i++) {
            int32 sum = 0;
            for (int32 k = i - 12; k <= i - 1; k++) {
                // Rows outside the spectrum count as 0 while the divisor stays 12, so the ends
                // fade: slot 0 is 0, and slot 5 is the sum of rows 0..4 over 12.
                if (k >= 0 && k < kSpectrumRows) sum += g->CausticSpectrum[c][k];
            }
            smoothed[i] = sum / 12;
        }
        for (int32 i = 0; i < kCausticSlots; i++) g->CausticSpectrum[c][i] = smoothed[i];
    }
}

// Needs FilmSpectrum and its sums, so BuildFilmSpectrum must have run; otherwise the final
// division has no valid divisor.
void BuildFilmTint(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    // The untinted share in 256ths: iridescence 0 gives 256, which makes every entry 256, and 25
    // gives 192.
    int32 keep = ((100 - LimitSetting(s->iridescence, 0, kMaxWeightSetting)) * 256) / 100;
    float thickness = (float)((double)s->iriColors * 20.0);
    float thickness2 = (float)((double)thickness * (double)thickness);
    for (int32 a = 0; a < kFilmTintBuckets; a++) {
        // The optical path grows with the slope angle of the bucket.
        float angle = (float)((double)a / 57.295779524);
        double t2 = (double)thickness2;
        // Equals thickness * sqrt(1 + tan(angle)), with the bucket number as degrees: bucket 0
        // gives the thickness itself, bucket 45 about 1.41 times it. The cosine must stay above 0.
        float path = (float)sqrt(t2 + ExactSin((double)angle) * t2 / ExactCos((double)angle));
        for (int32 c = 0; c < 3; c++) {
            int32 acc = 0;
            for (int32 k = 0; k < kSpectrumRows; k++) {
                float lambda = (float)(380 + 5 * k);
                // Between 0 and 2, by how many wavelengths fit the path: a path of 600 gives 2 at
                // 600 nm (one whole wave) and 0 at 400 nm (one and a half).
                float w = (float)(ExactCos((double)path / (double)lambda * 6.283185307179586) + 1.0);
                acc = (int32)((double)acc + (double)g->FilmSpectrum[c][k] * (double)w);
            }
            // Lies between keep and 256; with keep 192 and acc at half the sum, 192 + 32 = 224.
            g->FilmTintTable[c][a] = keep + ((256 - keep) * acc) / g->filmSpectrumSum[c];
        }
    }
}

void SelectCausticColours(FilterGlobals* g) {
    const FilterSettings* s = Settings(g);
    for (int32 c = 0; c < 3; c++) {
        for (int32 i = 0; i < kCausticSlots; i++) {
            // The arch is 0 at slots 0 and 92 and peaks at slot 46 with 46 * 46 / 18 = 117.
            // CausticSpectrum is only read, so the setting can change between renders without a
            // rebuild.
            g->CausticColours[c][i] = (s->causticGrey == 1) ? i * (92 - i) / 18 : g->CausticSpectrum[c][i];
        }
    }
}
