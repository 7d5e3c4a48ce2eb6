/*
 * Supplies the inputs of the golden renders and keeps their digests. A row of the table joins a
 * size, a plane count, a mask kind and a seed with a function that changes a few settings. The
 * image and the mask are then computed from the row in integer arithmetic, so each build starts
 * from the same bytes. Digests are stored as text lines of case name and hex digest, which makes
 * the name the key between table and file.
 */
#include "golden_cases.h"

#include <stdio.h>
#include <string.h>

namespace {

// Looks of the cases; each starts from the module's defaults.
void Defaults(FilterSettings*) {}
// A look changes only the fields it names; MakeGoldenSettings has filled in the defaults before it
// runs.
void FlatTexture(FilterSettings* s) {
    s->texturePreset = 1;
}
void Shape1Radius6(FilterSettings* s) {
    s->texturePreset = 1;
    s->shape = 1;
    s->radius = 6;
}
void Shape3Deep(FilterSettings* s) {
    s->texturePreset = 1;
    s->shape = 3;
    s->height = -80;
    s->radius = 14;
}
void Shape7(FilterSettings* s) {
    s->texturePreset = 1;
    s->shape = 7;
    s->radius = 12;
}
void Shape8(FilterSettings* s) {
    s->texturePreset = 1;
    s->shape = 8;
    s->radius = 9;
    s->height = 100;
}
void Shape12(FilterSettings* s) {
    s->texturePreset = 1;
    s->shape = 12;
    s->radius = 60;
}
void ColouredLights(FilterSettings* s) {
    s->texturePreset = 1;
    s->light1Color[0] = 65280;
    s->light1Color[1] = 32768;
    s->light1Color[2] = 0;
    s->light2Color[0] = 0;
    s->light2Color[1] = 40000;
    s->light2Color[2] = 65535;
    // Neither direction has length 1: the squares add up to 1.15 for the first light and 0.65 for
    // the second. The angles are derived after this function returns, so only the vectors are set
    // here.
    s->light1Direction[0] = 0.3f;
    s->light1Direction[1] = -0.5f;
    s->light1Direction[2] = 0.9f;
    s->light2Direction[0] = -0.6f;
    s->light2Direction[1] = 0.2f;
    s->light2Direction[2] = 0.5f;
    s->gloss = 80;
    s->glare = 30;
}
void Iridescent(FilterSettings* s) {
    s->texturePreset = 1;
    s->iriColors = 40;
    s->iridescence = 70;
}
void Tarnished(FilterSettings* s) {
    s->texturePreset = 1;
    s->tarnish = 80;
    s->shape = 10;
}
void TarnishOnly(FilterSettings* s) {
    s->texturePreset = 1;
    s->tarnish = 60;
    s->blendMode = 11;
}
void Glass(FilterSettings* s) {
    s->texturePreset = 1;
    s->glassiness = 80;
    s->caustic = 90;
}
void CausticOnly(FilterSettings* s) {
    Glass(s);
    s->blendMode = 12;
    s->causticGrey = 1;
}
void Reflective(FilterSettings* s) {
    s->texturePreset = 1;
    s->reflection = 60;
}
void ReflectiveGlass(FilterSettings* s) {
    s->texturePreset = 1;
    s->reflection = 45;
    s->glassiness = 60;
    s->environmentTurns = 1;
}
// GoldenCase::adjust takes the settings alone, so each mode needs a small function of its own
// below. Modes 1, 11 and 12 are set by other looks.
void BlendMode(FilterSettings* s, int32 mode) {
    s->texturePreset = 1;
    s->blendMode = mode;
}
void Blend2(FilterSettings* s) {
    BlendMode(s, 2);
}
void Blend3(FilterSettings* s) {
    BlendMode(s, 3);
}
void Blend4(FilterSettings* s) {
    BlendMode(s, 4);
}
void Blend5(FilterSettings* s) {
    BlendMode(s, 5);
}
void Blend6(FilterSettings* s) {
    BlendMode(s, 6);
}
void Blend7(FilterSettings* s) {
    BlendMode(s, 7);
}
void Blend8(FilterSettings* s) {
    BlendMode(s, 8);
}
void Blend9(FilterSettings* s) {
    BlendMode(s, 9);
}
void Blend10(FilterSettings* s) {
    BlendMode(s, 10);
}
void Walk(FilterSettings* s) {
    s->texturePreset = 2;
}
void Cells(FilterSettings* s) {
    s->texturePreset = 7;
    s->textureAmount = -70;
    s->textureScale = 30;
}
void Noise(FilterSettings* s) {
    s->texturePreset = 10;
    s->textureScale = 80;
    s->textureOffsetX = 17;
    s->textureOffsetY = 5;
}
void PictureEnvironment(FilterSettings* s) {
    s->texturePreset = 1;
    s->reflection = 70;
    s->glassiness = 40;
    s->shape = 3;
}
// The picture itself is named in the table row, not here. Each row whose look ends with preset 13
// names weave.bmp as its texture picture.
void PictureTexture(FilterSettings* s) {
    s->texturePreset = 13;
    s->textureAmount = 80;
    s->textureScale = 70;
}
// Wide enough that stamping and shading are split among threads.
void WideRadius100(FilterSettings* s) {
    s->radius = 100;
    s->reflection = 45;
    s->glassiness = 60;
    s->tarnish = 80;
    s->environmentTurns = 1;
}
void WideRadius35(FilterSettings* s) {
    s->radius = 35;
    s->reflection = 70;
    s->tarnish = 40;
    s->shape = 10;
}
// The ends of the dialog's ranges, which limits on stored values must keep.
void DialogHighs(FilterSettings* s) {
    s->radius = 100;
    s->height = 100;
    s->textureAmount = 100;
    s->gloss = 100;
    s->glare = 100;
    s->reflection = 100;
    s->glassiness = 100;
    s->caustic = 100;
    s->iridescence = 100;
    s->iriColors = 100;
    s->tarnish = 100;
    s->textureScale = 100;
    s->shape = 13;
    s->texturePreset = 12;
    s->blendMode = 12;
}
// Preset and blend mode are 2 here, not 1; FlatTexture and FullGlassAndMetal are among the looks
// that set 1.
void DialogLows(FilterSettings* s) {
    s->radius = 2;
    s->height = -100;
    s->textureAmount = -100;
    s->gloss = 0;
    s->glare = 0;
    s->reflection = 0;
    s->glassiness = 0;
    s->caustic = 0;
    s->iridescence = 0;
    s->iriColors = 0;
    s->tarnish = 0;
    s->textureScale = 0;
    s->shape = 1;
    s->texturePreset = 2;
    s->blendMode = 2;
}
// DialogHighs has to come first: it writes the same fields, so called later it would undo the
// values below.
void FullGlassAndMetal(FilterSettings* s) {
    DialogHighs(s);
    s->radius = 30;
    s->blendMode = 1;
    s->shape = 3;
    s->texturePreset = 13;
}
void FullTarnishDeep(FilterSettings* s) {
    DialogHighs(s);
    s->radius = 51;
    s->height = -100;
    s->textureAmount = -100;
    s->blendMode = 11;
    s->texturePreset = 7;
}
// What stays from DialogLows is the point of the look: textureScale 0 and radius 2, now with full
// texture amount, height and gloss.
void SmallTextureScale(FilterSettings* s) {
    DialogLows(s);
    s->texturePreset = 13;
    s->textureAmount = 100;
    s->height = 100;
    s->gloss = 100;
    s->glare = 1;
    s->blendMode = 1;
}

// Both values lie far outside the dialog's 2..100 and -100..100. The recorded digest fixes what
// the module makes of such stored settings.
void OutOfRange(FilterSettings* s) {
    s->radius = 1000;
    s->height = -30000;
    s->texturePreset = 1;
}

// Columns follow GoldenCase: name, width, height, planes, mask kind, seed, look, environment
// picture, texture picture; rows without the last two get null. A name must be unique, hold no
// space and stay below 128 characters, since ReadGoldenDigests reads it as one word. A change to a
// row's inputs, or to a look it uses, can call for a new digest.
const std::vector<GoldenCase> kCases = {
    {"rgb_nomask_defaults", 48, 40, 3, 0, 1234, Defaults},
    {"rgb_nomask_flat", 48, 40, 3, 0, 1, FlatTexture},
    {"rgb_disc_flat", 48, 40, 3, 1, 1, FlatTexture},
    {"rgb_softdisc_shape1", 48, 40, 3, 2, 1, Shape1Radius6},
    {"rgb_hole_shape3", 48, 40, 3, 3, 1, Shape3Deep},
    {"rgb_line_shape7", 48, 40, 3, 4, 1, Shape7},
    {"rgb_blobs_shape8", 64, 48, 3, 5, 1, Shape8},
    {"rgb_blobs_shape12", 64, 48, 3, 5, 1, Shape12},
    {"grey_disc_flat", 48, 40, 1, 1, 1, FlatTexture},
    {"grey_blobs_lights", 64, 48, 1, 5, 1, ColouredLights},
    {"rgb_blobs_lights", 64, 48, 3, 5, 1, ColouredLights},
    {"rgb_blobs_iridescent", 64, 48, 3, 5, 1, Iridescent},
    {"rgb_blobs_tarnish", 64, 48, 3, 5, 1, Tarnished},
    {"rgb_blobs_blend11", 64, 48, 3, 5, 1, TarnishOnly},
    {"rgb_blobs_glass", 64, 48, 3, 5, 1, Glass},
    {"rgb_blobs_blend12", 64, 48, 3, 5, 1, CausticOnly},
    {"rgb_blobs_reflection", 64, 48, 3, 5, 1, Reflective},
    {"rgb_blobs_reflective_glass", 64, 48, 3, 5, 1, ReflectiveGlass},
    {"rgb_disc_blend2", 48, 40, 3, 1, 1, Blend2},
    {"rgb_disc_blend3", 48, 40, 3, 1, 1, Blend3},
    {"rgb_disc_blend4", 48, 40, 3, 1, 1, Blend4},
    {"rgb_disc_blend5", 48, 40, 3, 1, 1, Blend5},
    {"rgb_disc_blend6", 48, 40, 3, 1, 1, Blend6},
    {"rgb_disc_blend7", 48, 40, 3, 1, 1, Blend7},
    {"rgb_disc_blend8", 48, 40, 3, 1, 1, Blend8},
    {"rgb_disc_blend9", 48, 40, 3, 1, 1, Blend9},
    {"rgb_disc_blend10", 48, 40, 3, 1, 1, Blend10},
    {"grey_disc_blend4", 48, 40, 1, 1, 1, Blend4},
    {"rgb_blobs_walk_seed7", 64, 48, 3, 5, 7, Walk},
    {"rgb_blobs_cells_seed99", 64, 48, 3, 5, 99, Cells},
    {"rgb_blobs_noise_seed5", 64, 48, 3, 5, 5, Noise},
    {"rgb_disc_out_of_range", 48, 40, 3, 1, 1, OutOfRange},
    {"rgb_blobs_dialog_highs", 64, 48, 3, 5, 1, DialogHighs, "studio.bmp", nullptr},
    {"rgb_blobs_dialog_lows", 64, 48, 3, 5, 3, DialogLows, "studio.bmp", nullptr},
    {"rgb_blobs_full_glass_metal", 64, 48, 3, 5, 1, FullGlassAndMetal, "studio.bmp", "weave.bmp"},
    {"grey_blobs_full_tarnish_deep", 64, 48, 1, 5, 11, FullTarnishDeep, "studio.bmp", nullptr},
    {"rgb_softdisc_small_texture_scale", 48, 40, 3, 2, 1, SmallTextureScale, nullptr, "weave.bmp"},
    {"rgb_blobs_environment_picture", 64, 48, 3, 5, 1, PictureEnvironment, "studio.bmp", nullptr},
    {"rgb_blobs_texture_picture", 64, 48, 3, 5, 1, PictureTexture, nullptr, "weave.bmp"},
    {"grey_blobs_both_pictures", 64, 48, 1, 5, 1, PictureTexture, "studio.bmp", "weave.bmp"},
    {"rgb_blobs_wide_defaults", 1100, 90, 3, 5, 1234, Defaults},
    {"rgb_blobs_wide_radius100", 600, 200, 3, 5, 1, WideRadius100},
    {"grey_softdisc_wide_radius35", 800, 160, 1, 2, 5, WideRadius35},
};

}  // namespace

// The table is filled during static initialisation, so a static initialiser in another source file
// cannot count on it.
const std::vector<GoldenCase>& GoldenCases() {
    return kCases;
}

HostImage MakeGoldenImage(const GoldenCase& c) {
    // A smooth, photograph-like field of colour, integer arithmetic only.
    HostImage image;
    image.width = c.width;
    image.height = c.height;
    image.planes = c.planes;
    image.pixels.resize((size_t)c.width * c.height * c.planes);
    for (int32 y = 0; y < c.height; ++y) {
        for (int32 x = 0; x < c.width; ++x) {
            uint8* p = &image.pixels[((size_t)y * c.width + x) * c.planes];
            // The values need no clamping: r stays within 60..209, g within 40..209 and b within
            // 104..200, so the casts to uint8 lose nothing.
            int32 r = 60 + x * 150 / c.width;
            int32 g = 40 + y * 170 / c.height;
            int32 b = 200 - ((x * 7 + y * 13) % 97);
            if (c.planes == 3) {
                p[0] = (uint8)r;
                p[1] = (uint8)g;
                p[2] = (uint8)b;
            } else {
                // The weights add up to 256, so the shift gives a weighted mean. At x = y = 0 it
                // is (4620 + 6040 + 5600) >> 8 = 63.
                p[0] = (uint8)((r * 77 + g * 151 + b * 28) >> 8);
            }
        }
    }
    return image;
}

// One byte per pixel in rows without padding. Kind 0 gives an empty vector, meaning no mask; a
// kind the switch does not know gives a mask of zeros, which is a different input.
std::vector<uint8> MakeGoldenMask(const GoldenCase& c) {
    std::vector<uint8> mask;
    if (c.maskKind == 0) return mask;
    const int32 w = c.width, h = c.height;
    mask.assign((size_t)w * h, 0);
    // Two fifths of the height keep the disc inside the image: for 48 x 40 the centre is (24, 20)
    // and the radius 16.
    const int32 cx = w / 2, cy = h / 2, radius = (h * 2) / 5;
    for (int32 y = 0; y < h; ++y) {
        for (int32 x = 0; x < w; ++x) {
            int32 v = 0;
            const int32 dx = x - cx, dy = y - cy;
            const int32 d2 = dx * dx + dy * dy;
            switch (c.maskKind) {
                case 1:  // hard disc
                    v = d2 <= radius * radius ? 255 : 0;
                    break;
                case 2: {  // anti-aliased disc: coverage falls over a 3-pixel ring
                    // Squared distances avoid a root. With radius 16, inner is 196 and outer 289,
                    // so a pixel 15 away gets 255 * (289 - 225) / 93 = 175 and one 16 away gets
                    // 90.
                    const int32 inner = (radius - 2) * (radius - 2), outer = (radius + 1) * (radius + 1);
                    if (d2 <= inner)
                        v = 255;
                    else if (d2 < outer)
                        v = 255 * (outer - d2) / (outer - inner);
                    break;
                }
                case 3:  // a rectangle with a one-pixel hole
                    v = (x >= 6 && x < w - 6 && y >= 5 && y < h - 5 && !(x == cx && y == cy)) ? 255 : 0;
                    break;
                case 4:  // a thin line, one pixel wide, and a partly covered one
                    // The row is tested before the column, so the pixel where they cross gets 255,
                    // not 128.
                    v = (y == cy && x > 4 && x < w - 4) ? 255 : (x == cx && y > 3 && y < h - 3 ? 128 : 0);
                    break;
                case 5: {  // text-like blobs: strokes of several widths
                    // Stems are 4 columns wide in every 16, bars 3 rows high in every 14 and only
                    // in even blocks of 16 columns. The dot lies at (50, 12) whatever the image
                    // size.
                    const bool stem = (x % 16 >= 3 && x % 16 < 7) && y > 6 && y < h - 6;
                    const bool bar = (y % 14 >= 5 && y % 14 < 8) && x > 4 && x < w - 4 && (x / 16) % 2 == 0;
                    const bool dot = ((x - 50) * (x - 50) + (y - 12) * (y - 12)) < 20;
                    v = stem || bar || dot ? 255 : 0;
                    // The columns beside a stem get partial coverage, but only where no bar or dot
                    // has set them: in row 20, x = 7 lies in a bar and keeps 255, while x = 23
                    // becomes 96.
                    if (!v && (x % 16 == 2 || x % 16 == 7) && y > 6 && y < h - 6) v = 96;
                    break;
                }
            }
            mask[(size_t)y * w + x] = (uint8)v;
        }
    }
    return mask;
}

std::string DigestHex(const std::vector<uint8>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8 b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    // Room for 16 digits and the terminator. Leading zeros are kept, so digests have one length
    // and compare as strings.
    char text[17];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

// Pairs are added to what out already holds. False means only that the file could not be opened;
// reading stops at the first line that does not yield two words.
bool ReadGoldenDigests(const char* path, std::vector<std::pair<std::string, std::string>>* out) {
    FILE* f = fopen(path, "r");
    if (f == nullptr) return false;
    char name[128], digest[64];
    while (fscanf(f, "%127s %63s", name, digest) == 2) out->push_back({name, digest});
    fclose(f);
    return true;
}

bool WriteGoldenDigests(const char* path, const std::vector<std::pair<std::string, std::string>>& digests) {
    FILE* f = fopen(path, "w");
    if (f == nullptr) return false;
    for (const auto& d : digests) fprintf(f, "%s %s\n", d.first.c_str(), d.second.c_str());
    // Buffered lines may reach the disk only on closing, so a failed write can first show here.
    return fclose(f) == 0;
}
