// The shading pass against a straightforward per-pixel model of its
// arithmetic, written out term by term, over random height fields, sources
// and settings: every light term, the environment lookup, the composition,
// tarnish, spill, blend modes, the grey path and the preview compositing.
#include <gtest/gtest.h>

#include <random>

#include "shading/composition.h"
#include "shading_fixture.h"

namespace {

// Recomputes every output byte of random renders with plain per-pixel arithmetic and compares the
// result with what ShadeRow wrote. A seeded generator fills the fixture, its SetUp prepares the
// tables and kernels, and Model reads those same globals, so the comparison covers the row
// arithmetic rather than the table building. Within a pixel, the light terms and slope measure
// feed the environment lookup and the composition, then spill, blend and preview follow. Rows must
// run from the top down, because the environment lookup depends on the coordinates of the pixel to
// the left and the pixel above.
int32 A(int32 v) {
    return v < 0 ? -v : v;
}
int32 Min(int32 a, int32 b) {
    return a < b ? a : b;
}
int32 Max(int32 a, int32 b) {
    return a > b ? a : b;
}
// The result is still scaled by 256. Callers divide with / and not >>, which matters below zero:
// -300 / 256 is -1, while -300 >> 8 is -2.
int32 Dot(const LightKernel& k, int32 h00, int32 h01, int32 h10, int32 h11) {
    return k.w00 * h00 + k.w01 * h01 + k.w10 * h10 + k.w11 * h11;
}

// The model borrows the pointers and owns none of them. The caller sets the pointers, the sizes
// and lastV before the first Row; Row derives the other members itself.
struct Model {
    const FilterGlobals* g;
    const FilterSettings* s;
    const std::vector<int16>* field;
    const std::vector<uint8>* environment;
    const std::vector<uint8>* mask;
    int32 width, height, planes;

    // Colours are reduced from 16 bits to 0..255 here, so the later products of source, light and
    // weight stay within int32.
    int32 L1[3], L2[3], TC[3];
    bool light2On;
    int32 glass, reflectAmount, reflectKeep, glassKeep;
    bool environmentOn;
    int32 glareWidth, glossAmount, glossDivisor, depthScale;
    int32 dispersionRamp, dispersionCentre, causticSlope, causticFloor, causticGain;
    bool tarnishOn;

    // lastU restarts at 16 on each row, while lastV keeps one entry per column and carries over
    // from row to row.
    int32 lastU = 16;
    std::vector<int32> lastV;
    std::vector<int32> tarnishRow;

    // Row comes first here, the reverse of the fixture's H(i, j). The field is two columns and two
    // rows larger than the picture, so the x + 1 and y + 1 corners of the last pixel are still
    // inside.
    int32 H(int32 y, int32 x) const { return (*field)[(size_t)y * (width + 2) + x]; }

    void Constants() {
        light2On = false;
        for (int32 k = 0; k < 3; k++) {
            L1[k] = s->light1Color[k] >> 8;
            L2[k] = s->light2Color[k] >> 8;
            TC[k] = s->tarnishColor[k] >> 8;
            // Light 2 is off only when all three reduced channels are zero; a 16-bit channel below
            // 256 counts as black.
            if (L2[k] != 0) light2On = true;
        }
        glass = s->glassiness * 256 / 100;
        reflectAmount = s->reflection * 256 / 100;
        reflectKeep = 256 - reflectAmount;
        // Glass light loses the square of the reflection: a reflection of 50 gives reflectAmount
        // 128, reflectKeep 128 and glassKeep 256 - 64 = 192.
        glassKeep = 256 - ((reflectAmount * reflectAmount) >> 8);
        environmentOn = s->environmentCanvas != 0 && s->reflection != 0;
        glareWidth = s->glare * 3 / 2;
        glossAmount = s->gloss * 5;
        // A glare of 50 gives width 75 and divisor 5625, which is 75 * 75, so a dead-centre
        // highlight equals glossAmount. With a glare of 0 or 1 the width is at most 1; at 0 the
        // divisor is zero too, but Lit divides only after finding a positive distance inside the
        // width.
        glossDivisor = glareWidth * 75;
        // GlassLight divides by this, so it is forced to be positive: a peak of -900 gives 600 and
        // a peak of 0 gives 1.
        depthScale = (g->profilePeak * 2) / 3;
        if (depthScale == 0) depthScale = 1;
        if (depthScale < 0) depthScale = -depthScale;
        // The ramp is at least 20 and so can serve as a divisor. A height of 30 gives ramp 50 and
        // centre 200.
        dispersionRamp = A(s->height) + 20;
        dispersionCentre = Max(A(s->height * 300 / 45), dispersionRamp);
        int32 steep = A(s->height);
        if (steep < 1) steep = 1;
        if (steep > 35) steep = 35;
        // Steepness is held in 1..35. At 35 the slope factor is 256 and the floor 0; at 1 they are
        // 8960 and 240, which leaves only a narrow, faint caustic.
        causticSlope = 8960 / steep;
        causticFloor = ((35 - steep) * (35 - steep) * 255) / 1225;
        causticGain = (glass * s->caustic) / 75;
        tarnishOn = s->tarnish != 0;
    }

    // The weights add up to zero, so a level field gives no tarnish at any height. The sum is
    // negated, so raised cells get tarnish and sunken ones are cut to zero.
    void Tarnish(int32 y) {
        static const int32 K[5][5] = {
            {0, 2, 5, 2, 0}, {2, 10, 14, 10, 2}, {5, 14, -132, 14, 5}, {2, 10, 14, 10, 2}, {0, 2, 5, 2, 0}};
        int32 t = s->tarnish;
        // Above 50 the strength climbs four times as fast, and the two parts meet at 50: 51 gives
        // 54 and 100 gives 250. At preview scale 1 that last value makes the gain 1280.
        // previewScale is a divisor and must not be zero.
        if (t > 50) t = 4 * t - 150;
        int32 gain = (t * 256) / (s->previewScale * 50);
        tarnishRow.assign(width, 0);
        // Only the low side of the index needs clamping: x + 2 is at most width + 1, the last
        // field column, and the same holds for rows.
        for (int32 x = 0; x < width; x++) {
            int32 sum = 0;
            for (int32 j = -2; j <= 2; j++)
                for (int32 i = -2; i <= 2; i++) sum += K[j + 2][i + 2] * H(Max(y + j, 0), Max(x + i, 0));
            int32 c = -sum;
            if (c < 0) c = 0;
            // 256 means full tarnish, at which the composition keeps nothing of the colour
            // beneath.
            c = Min((gain * c) >> 12, 256);
            tarnishRow[x] = c;
        }
    }

    // One light's terms for one pixel. Either caustic and back or highlight can be nonzero, never
    // both sides, since rawDiffuse picks the branch.
    struct Light {
        int32 slope, rawDiffuse, diffuse, caustic, back, highlight;
    };

    Light Lit(const LightKernel& main, const LightKernel& dg, const LightKernel& cross, int32 lift, int32 h00,
              int32 h01, int32 h10, int32 h11) const {
        Light r = {};
        r.slope = Dot(main, h00, h01, h10, h11) / 256;
        r.rawDiffuse = r.slope + 256;
        int32 e = Dot(dg, h00, h01, h10, h11) / 256;
        // The same diagonal weights turned a quarter turn round the cell, then negated, giving the
        // second axis of the highlight without another kernel. The sign is applied after the
        // division.
        int32 f = -((dg.w01 * h00 + dg.w11 * h01 + dg.w00 * h10 + dg.w10 * h11) / 256);
        // A level cell has rawDiffuse 256 and belongs to this branch, so flat glass can show a
        // back highlight.
        if (r.rawDiffuse <= 256) {
            int32 gg = A(Dot(cross, h00, h01, h10, h11) / 256);
            gg = (gg * causticSlope) >> 8;
            // Squaring sharpens the falloff: 255 becomes 1016 after the shift, while 128 becomes
            // 256.
            int32 v = Max(255 - gg - causticFloor, 0);
            v = (v * v) >> 6;
            r.caustic = (causticGain * v) >> 8;
            int32 a = glareWidth - A(-e - lift);
            if (a > 0) {
                // The highlight is a product of two tents, so it vanishes as soon as either axis
                // leaves the glare width. Testing each factor first also keeps two negative
                // distances from making a positive product.
                int32 b = glareWidth - A(-f - lift);
                if (b > 0) r.back = (glossAmount * a * b) / glossDivisor;
            }
        } else {
            int32 a = glareWidth - A(e - lift);
            if (a > 0) {
                int32 b = glareWidth - A(f - lift);
                if (b > 0) r.highlight = (glossAmount * a * b) / glossDivisor;
            }
        }
        int32 d = (r.rawDiffuse * (256 - glass)) >> 8;
        if (d < 0) {
            d = 0;
        } else {
            // Excess over 256 is compressed to about two thirds, so 512 becomes 427. This comes
            // before the reflection share is taken off.
            if (d > 256) d = (((d - 256) * 171) >> 8) + 256;
            d = (d * reflectKeep) >> 8;
        }
        r.diffuse = d;
        return r;
    }

    // Back highlight minus slope, scaled by the distance from ProfileTable[3000]. The distance is
    // capped at depthScale, so the ratio is at most 1. With back 250, slope 0 and full depth, the
    // result is (250 * 171) >> 8 = 166. A negative start gives no light.
    int32 GlassLight(int32 back, int32 slope, int32 h00) const {
        int32 t = ((back * 171) >> 8) - slope;
        int32 gl = 0;
        if (t >= 0) {
            int32 depth = Min(A(g->ProfileTable[3000] - h00), depthScale);
            gl = (t * depth) / depthScale;
        }
        if (gl > 256) gl = (((gl - 256) * 171) >> 8) + 256;
        return gl;
    }

    // Maps a height difference to 0..1023 with 512 as the middle. Differences beyond 1999 share
    // the last table entry, and the final clamp lets callers shift by 4 and get 0..63.
    int32 Angle(int32 d) const {
        int32 a = d >= 0 ? 512 + g->SlopeAngleTable[Min(d, 1999)] : 512 - g->SlopeAngleTable[Min(-d, 1999)];
        return Min(Max(a, 0), 1023);
    }

    // A larger jump from the neighbouring coordinate selects a coarser picture level: a step of 16
    // gives level 4. Steps are capped at 64, the largest the table covers.
    static int32 Level(int32 step) {
        step = Min(A(step), 64);
        if (step <= 1) return 0;
        if (step == 2) return 1;
        if (step <= 5) return 2;
        if (step <= 11) return 3;
        if (step <= 22) return 4;
        if (step <= 45) return 5;
        return 6;
    }

    int32 Blend(int32 o, int32 sv) const {
        // The triangle peaks at the middle of the range: 127 gives 254, 128 gives 255 and 129
        // gives 253. Only mode 2 uses it.
        int32 tri = sv < 128 ? 2 * sv : 511 - 2 * sv;
        switch (s->blendMode) {
            case 2:
                return (tri * o + (255 - tri) * sv) >> 8;
            case 3:
                return Min(o + ((sv * o) >> 8), 255);
            case 4:
                return (sv * (255 - o) + o * (255 - sv)) >> 8;
            case 5:
                return sv > o ? sv : o;
            case 6:
                return sv < o ? sv : o;
            case 7:
                return Min(o + sv, 255);
            case 8:
                return Max(o - sv, 0);
            case 9:
                return (o * sv) >> 8;
            case 10:
                return o + ((sv * (255 - o)) >> 8);
            // Modes without a case, 11 and 12 among them, pass the composed value through; those
            // two have already replaced it in Row.
            default:
                return o;
        }
    }

    uint8 Write(int32 x, int32 y, int32 value) const {
        if (s->previewMode) {
            int32 a = (*mask)[(size_t)y * width + x];
            // Squares are 8 pixels wide. Because the mix shifts by 8 instead of dividing by 255,
            // an unselected pixel shows 254 or 203, and a fully selected 255 comes out as 254.
            int32 checker = ((y ^ x) & 8) == 0 ? 255 : 204;
            return (uint8)((value * a + checker * (255 - a)) >> 8);
        }
        return (uint8)value;
    }

    // Shades row y of src into dst (one row each).
    void Row(int32 y, const uint8* src, uint8* dst) {
        Constants();
        lastU = 16;
        if (tarnishOn) Tarnish(y);
        int32 r2Keep = 0, d2Keep = 0;
        for (int32 x = 0; x < width; x++) {
            int32 h00 = H(y, x), h01 = H(y, x + 1), h10 = H(y + 1, x), h11 = H(y + 1, x + 1);
            Light l1 = Lit(g->light1, g->light1Diagonal, g->light1Cross, s->light1Lift, h00, h01, h10, h11);
            Light l2 = {};
            if (light2On) {
                l2 = Lit(g->light2, g->light2Diagonal, g->light2Cross, s->light2Lift, h00, h01, h10, h11);
                r2Keep = l2.rawDiffuse;
                d2Keep = l2.diffuse;
            }
            l2.rawDiffuse = r2Keep;
            l2.diffuse = d2Keep;

            // Measures steepness in roughly equal steps for any direction; 181/256 approximates
            // the cosine of 45 degrees for the diagonals. Differences of 100 and 0 give 100 + 100
            // = 200, and 100 and 100 give 150 + 141 = 291.
            int32 dx = h01 - h00, dy = h10 - h00;
            int32 S, M;
            if (A(dx) > A(dy)) {
                S = A(dx) + (A(dy) >> 1);
                M = A(dx);
            } else {
                S = A(dy) + (A(dx) >> 1);
                M = A(dy);
            }
            int32 p = (A(dx + dy) * 181) >> 8, m = (A(dx - dy) * 181) >> 8;
            int32 slopeMeasure = S + Max(M, Max(p, m));

            int32 gl1 = GlassLight(l1.back, l1.slope, h00);
            int32 gl2 = light2On ? GlassLight(l2.back, l2.slope, h00) : 0;

            int32 sc[3];
            // With other plane counts the first byte stands in for all three channels, and any
            // further planes are not read.
            for (int32 k = 0; k < 3; k++) sc[k] = planes == 3 ? src[x * planes + k] : src[x * planes];

            int32 refl[3] = {0, 0, 0}, refr[3] = {0, 0, 0};
            if (environmentOn) {
                int32 u = Angle(h01 - h00) >> 4, v = Angle(h10 - h00) >> 4;
                // Start of each level's block, both across and down: level 0 takes 64 samples from
                // 0, level 1 takes 32 from 64, and so on. Moving from 16 to 32 is level 4, so the
                // sample is (32 >> 4) + 120 = 122. Refraction uses the mirrored coordinate 63 - u
                // at the same level, here 121.
                static const int32 off[7] = {0, 64, 96, 112, 120, 124, 126};
                int32 lx = Level(u - lastU);
                int32 rc = (u >> lx) + off[lx], qc = ((63 - u) >> lx) + off[lx];
                lastU = u;
                int32 ly = Level(v - lastV[x]);
                int32 rr = (v >> ly) + off[ly], qr = ((63 - v) >> ly) + off[ly];
                lastV[x] = v;
                // A buffer row is 512 bytes, 128 samples of four bytes, with the colour in bytes 1
                // to 3.
                const uint8* P = &(*environment)[(size_t)rr * 512 + (size_t)rc * 4];
                const uint8* Q = &(*environment)[(size_t)qr * 512 + (size_t)qc * 4];
                int32 fresnel = Min((slopeMeasure * 140) >> 8, 256);
                // Without glass the weight is 256 whatever the slope, so reflection is even; with
                // full glass it follows the slope alone.
                fresnel = (((256 - glass) << 8) + fresnel * glass) >> 8;
                int32 rw = (reflectAmount * fresnel) >> 8;
                int32 qw = (rw * glass * reflectKeep) >> 16;
                for (int32 k = 0; k < 3; k++) {
                    refl[k] = (P[k + 1] * rw) >> 8;
                    refr[k] = (Q[k + 1] * sc[k] * qw) >> 15;
                }
            }

            int32 tm = tarnishOn ? tarnishRow[x] : 0;
            int32 o[3];
            for (int32 k = 0; k < 3; k++) {
                int32 v = (((sc[k] * l1.diffuse) * L1[k]) >> 16) + (((sc[k] * l2.diffuse) * L2[k]) >> 16);
                if (environmentOn) v += refl[k];
                v += (l1.highlight * L1[k] + l2.highlight * L2[k]) >> 8;
                int32 bucket = Min(slopeMeasure >> 3, 89);
                // The tint scales only what has been added so far: diffuse light, reflection and
                // highlights. Glass light, caustics and refraction are added later and stay
                // untinted, so the order of these steps affects the result.
                v = (v * g->FilmTintTable[k][bucket]) >> 8;
                int32 d = dispersionCentre - slopeMeasure;
                // Maps steepness to a colour index. With ramp 50 and centre 200, a measure of 200
                // gives 0, 150 gives 46 and 100 gives 92; anything outside is clamped to the ends.
                int32 idx = 46 - ((dispersionRamp - d) * 46) / dispersionRamp;
                idx = Min(Max(idx, 0), 92);
                int32 cc1 = (g->CausticColours[k][idx] * l1.caustic) >> 8;
                int32 g1 = (gl1 * glass * glassKeep) >> 16;
                v += (sc[k] * L1[k] * (g1 + cc1)) >> 16;
                int32 cc2 = (g->CausticColours[k][idx] * l2.caustic) >> 8;
                int32 g2 = (gl2 * glass * glassKeep) >> 16;
                v += (sc[k] * L2[k] * (g2 + cc2)) >> 16;
                if (environmentOn) v += refr[k];
                if (tm != 0) {
                    int32 r1 = l1.rawDiffuse, r2 = l2.rawDiffuse;
                    if (r1 < 0) r1 = 0;
                    // Tarnish compresses the excess by 150/256 and not by 171/256 as the diffuse
                    // term does, so 512 becomes 406 here.
                    if (r1 > 256) r1 = (((r1 - 256) * 150) >> 8) + 256;
                    if (r2 < 0) r2 = 0;
                    if (r2 > 256) r2 = (((r2 - 256) * 150) >> 8) + 256;
                    int32 tk = (((TC[k] * r1) * L1[k]) >> 16) + (((TC[k] * r2) * L2[k]) >> 16);
                    v = (v * (256 - tm) + tk * tm) >> 8;
                }
                // The two diagnostic modes discard the whole sum, so they come after all other
                // terms but before spill. A full tarnish of 256 exceeds the limit on all three
                // channels, so nothing spills and the write caps it at 255.
                if (s->blendMode == 12) v = (sc[k] * L1[k] * cc1 + sc[k] * L2[k] * cc2) >> 16;
                if (s->blendMode == 11) v = tm;
                o[k] = v;
            }
            // The bits are recorded before any channel changes, so at most one case below applies.
            // Two dark channels share the excess, one takes it whole, and with all three over
            // there is nowhere to put it.
            int32 E = 0, bits = 0;
            if (o[0] > 255) E += (o[0] - 255) * 3, bits |= 1;
            if (o[1] > 255) E += (o[1] - 255) * 6, bits |= 2;
            if (o[2] > 255) E += o[2] - 255, bits |= 4;
            E = (E * 150) >> 8;
            if (bits == 1) o[1] += E >> 1, o[2] += E >> 1;
            if (bits == 2) o[0] += E >> 1, o[2] += E >> 1;
            if (bits == 3) o[2] += E;
            if (bits == 4) o[0] += E >> 1, o[1] += E >> 1;
            if (bits == 5) o[1] += E;
            if (bits == 6) o[0] += E;

            if (planes == 3) {
                for (int32 k = 0; k < 3; k++) dst[x * 3 + k] = Write(x, y, Blend(Min(o[k], 255), sc[k]));
            } else {
                // The weights add up to 256, so equal channels keep their value.
                int32 grey = Min((o[0] * 77 + o[1] * 151 + o[2] * 28) >> 8, 255);
                dst[x * planes] = Write(x, y, Blend(grey, src[x * planes]));
            }
        }
    }
};

class ShadingModel : public ::testing::TestWithParam<int32> {};

TEST_P(ShadingModel, EveryByteFollowsTheArithmetic) {
    // Each parameter seeds its own generator, so one failing case can be rerun alone. Draws happen
    // in program order; inserting one changes every later value of the case.
    std::mt19937 rng((uint32)GetParam() * 7919u + 17u);
    auto pick = [&](int32 lo, int32 hi) { return std::uniform_int_distribution<int32>(lo, hi)(rng); };
    const int32 planes = (GetParam() % 5 == 4) ? 1 : 3;
    const int32 w = pick(3, 21), h = pick(2, 12);
    ShadeFixture f(w, h, planes);

    // A smooth random surface with a few sharp steps and steep spots.
    const int32 amp = pick(0, 3) == 0 ? 2600 : pick(10, 600);
    for (int32 j = 0; j < h + 2; j++)
        for (int32 i = 0; i < w + 2; i++) f.H(i, j) = (int16)pick(-amp, amp);
    for (uint8& b : f.source) b = (uint8)pick(0, 255);
    // About a third of the mask is forced to zero, so that preview runs contain fully unselected
    // pixels as well as partial ones.
    for (uint8& b : f.mask) b = (uint8)(pick(0, 2) == 0 ? 0 : pick(0, 255));

    FilterSettings& s = f.settings;
    s.glassiness = pick(0, 100);
    s.reflection = pick(0, 2) == 0 ? 0 : pick(0, 100);
    s.glare = pick(0, 100);
    s.gloss = pick(0, 100);
    s.height = pick(-60, 60);
    s.caustic = pick(0, 100);
    s.tarnish = pick(0, 1) == 0 ? 0 : pick(0, 100);
    s.blendMode = pick(0, 13);
    s.causticGrey = pick(0, 1);
    s.iriColors = pick(0, 100);
    s.iridescence = pick(0, 100);
    s.light1Azimuth = pick(0, 359);
    s.light2Azimuth = pick(0, 359);
    for (int32 k = 0; k < 3; k++) {
        s.light1Color[k] = (uint16)pick(0, 65535);
        s.light2Color[k] = (uint16)(pick(0, 1) == 0 ? 0 : pick(0, 65535));
        s.tarnishColor[k] = (uint16)pick(0, 65535);
    }
    s.previewMode = pick(0, 1);
    s.previewScale = s.previewMode ? pick(1, 4) : 1;
    if (pick(0, 1) == 1) {
        f.UseEnvironmentGrid((uint8)pick(0, 255));
        for (int32 y = 0; y < 128; y++)
            for (int32 x = 0; x < 128; x++)
                SetCanvasPixel(f.environmentCanvas, x, y,
                               RGBPixel{(uint8)pick(0, 255), (uint8)pick(0, 255), (uint8)pick(0, 255)});
    }
    f.g->profilePeak = pick(-900, 3000);
    for (int32 i = 0; i < kProfileEntries; i++) f.g->ProfileTable[i] = (int16)(i * f.g->profilePeak / 3000);
    f.SetUp();
    // Assigned after SetUp, so both sides use exactly these values whatever the set-up leaves in
    // the fields.
    s.light1Lift = pick(-80, 80);
    s.light2Lift = pick(-80, 80);

    Model model;
    model.g = f.g;
    model.s = &s;
    model.field = &f.field;
    model.environment = &f.environment;
    model.mask = &f.mask;
    model.width = w;
    model.height = h;
    model.planes = planes;
    model.lastV.assign(w, 16);

    // Copied before shading, so the 0xEE filler is part of the expectation: a write into the spare
    // bytes at a row's end fails the comparison too.
    std::vector<uint8> expected(f.dest);
    f.ShadeAll();
    for (int32 y = 0; y < h; y++) {
        model.Row(y, &f.source[(size_t)y * f.inRowBytes], &expected[(size_t)y * f.outRowBytes]);
    }
    ASSERT_EQ(f.result, 0);
    for (int32 y = 0; y < h; y++)
        for (int32 b = 0; b < f.outRowBytes; b++)
            ASSERT_EQ(f.dest[(size_t)y * f.outRowBytes + b], expected[(size_t)y * f.outRowBytes + b])
                << "row " << y << " byte " << b << " planes " << planes << " mode " << s.blendMode;
}

INSTANTIATE_TEST_SUITE_P(RandomRenders, ShadingModel, ::testing::Range(0, 200));

}  // namespace
