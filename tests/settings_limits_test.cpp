// Settings far outside their ranges, set in the record or read from a
// settings file, render without overflow or an index past a table: the
// sanitizer build halts at the first report. The golden renders keep the ends
// of the dialog's ranges byte for byte.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <string>
#include <vector>

#include "shading/light_angles.h"
#include "golden/golden_cases.h"
#include "golden/golden_runner.h"
#include "filter/entry.h"
#include "dialog/settings_loading.h"
#include "persistence/settings_file.h"
#include "platform/remembered_store.h"
#include "texture_fixture.h"

namespace {

// Puts extreme integers, non-finite light directions and settings files full of extreme numbers
// through a complete filter run and expects result 0. BaseSettings builds one ordinary record from
// kBase; a test then spoils one field or many and hands the record to RenderRecord. The integer
// and height tests write the fields directly, while the direction and file tests first pass the
// record through a TextureFixture and DeriveLightAngles. The rendered picture is not inspected, so
// a test fails only on the result code, a crash or a sanitizer report.
typedef int32 FilterSettings::*IntField;

// Every integer the record carries from run to run that a render reads.
const std::vector<std::pair<const char*, IntField>> kIntFields = {
    {"texturePattern", &FilterSettings::texturePattern},
    {"textureRoughness", &FilterSettings::textureRoughness},
    {"textureCoarseness", &FilterSettings::textureCoarseness},
    {"textureBias", &FilterSettings::textureBias},
    {"textureAmount", &FilterSettings::textureAmount},
    {"textureWave", &FilterSettings::textureWave},
    {"iriColors", &FilterSettings::iriColors},
    {"iridescence", &FilterSettings::iridescence},
    {"tarnish", &FilterSettings::tarnish},
    {"caustic", &FilterSettings::caustic},
    {"textureScale", &FilterSettings::textureScale},
    {"reflection", &FilterSettings::reflection},
    {"height", &FilterSettings::height},
    {"radius", &FilterSettings::radius},
    {"texturePreset", &FilterSettings::texturePreset},
    {"blendMode", &FilterSettings::blendMode},
    {"shape", &FilterSettings::shape},
    {"spareChoice", &FilterSettings::spareChoice},
    {"environmentTurns", &FilterSettings::environmentTurns},
    {"gloss", &FilterSettings::gloss},
    {"glare", &FilterSettings::glare},
    {"glassiness", &FilterSettings::glassiness},
    {"previewScale", &FilterSettings::previewScale},
    {"previewLeft", &FilterSettings::previewLeft},
    {"previewTop", &FilterSettings::previewTop},
    {"light1Azimuth", &FilterSettings::light1Azimuth},
    {"light2Azimuth", &FilterSettings::light2Azimuth},
    {"textureOffsetX", &FilterSettings::textureOffsetX},
    {"textureOffsetY", &FilterSettings::textureOffsetY},
    {"causticGrey", &FilterSettings::causticGrey},
    {"textureWidth", &FilterSettings::textureWidth},
    {"textureHeight", &FilterSettings::textureHeight},
    {"light1Lift", &FilterSettings::light1Lift},
    {"light2Lift", &FilterSettings::light2Lift},
};

// The two ends overflow in different ways: INT_MAX when one is added, INT_MIN when it is negated.
const int32 kExtremes[] = {INT_MAX, INT_MIN};

// Every effect on, so that each setting reaches the arithmetic it feeds.
void EverythingOn(FilterSettings* s) {
    s->reflection = 60;
    s->glassiness = 50;
    s->caustic = 70;
    s->tarnish = 40;
    s->iriColors = 30;
    s->iridescence = 80;
    // Only the first two channels change; the third keeps what the record already holds.
    s->light2Color[0] = s->light2Color[1] = 40000;
}

// The record, the input image and the mask are all built from this one case, so they stay
// consistent with each other.
const GoldenCase kBase = {"limits", 40, 32, 3, 5, 1, EverythingOn, "studio.bmp", "weave.bmp"};

// Renders the record as it stands through a fresh host session, with the
// case's pictures remembered.
int16 RenderRecord(const FilterSettings& settings) {
    // The private store must be on before the two paths are written and goes off only after the
    // session is deleted. An early return added in between would leave it on for the next render.
    UsePrivateStore(true);
    // LUSTRATA_TEST_DATA has to be a string literal, because the path is formed by joining
    // adjacent literals. The file names repeat those in kBase and must change with them.
    SetPrivateStoreValue("ChromeFile", LUSTRATA_TEST_DATA "/pictures/studio.bmp");
    SetPrivateStoreValue("TextureFile", LUSTRATA_TEST_DATA "/pictures/weave.bmp");
    FilterSettings s = settings;
    HostImage in = MakeGoldenImage(kBase);
    std::vector<uint8> mask = MakeGoldenMask(kBase);
    HostOptions options;
    // This is a bare pointer into mask, so the vector must stay alive and keep its size until
    // RunHostFilter returns.
    options.mask = mask.data();
    HostSession* session = NewHostSession(ENTRYPOINT);
    SetHostParameters(session, &s, (int32)sizeof s);
    HostImage out;
    int16 result = RunHostFilter(session, in, options, &out);
    DeleteHostSession(session);
    UsePrivateStore(false);
    return result;
}

FilterSettings BaseSettings() {
    FilterSettings s;
    MakeGoldenSettings(kBase, &s);
    return s;
}

TEST(SettingsLimits, IntegerFieldsAtTheirExtremesInTheRecord) {
    for (int32 preset : {6, 13}) {
        for (int32 v : kExtremes) {
            FilterSettings all = BaseSettings();
            all.texturePreset = preset;
            for (const auto& f : kIntFields) {
                FilterSettings s = BaseSettings();
                s.texturePreset = preset;
                // The field is written after the preset, so in the texturePreset row the extreme
                // replaces 6 or 13. s starts afresh for each field, while all gathers the extremes
                // for one combined render after the loop.
                s.*(f.second) = v;
                all.*(f.second) = v;
                EXPECT_EQ(RenderRecord(s), 0) << f.first << " = " << v << ", preset " << preset;
            }
            EXPECT_EQ(RenderRecord(all), 0) << "every field = " << v;
        }
    }
}

// The steepest bevel of every shape, at the smallest radius.
TEST(SettingsLimits, HeightAtItsExtremesForEveryShape) {
    for (int32 shape = 1; shape <= 13; ++shape) {
        for (int32 radius : {2, 10, 60}) {
            for (int32 v : kExtremes) {
                FilterSettings s = BaseSettings();
                s.shape = shape;
                s.radius = radius;
                s.height = v;
                // Gloss and glare are at their top in all 78 renders (13 shapes, 3 radii, 2
                // heights), so the extreme height is tested together with them.
                s.gloss = s.glare = INT_MAX;
                EXPECT_EQ(RenderRecord(s), 0)
                    << "shape " << shape << ", radius " << radius << ", height " << v;
            }
        }
    }
}

TEST(SettingsLimits, LightDirectionsThatAreNotNumbersOrHuge) {
    // Squaring 3.0e38f exceeds the float range and gives infinity, while 1.0e9f squares to a
    // finite 1e18, so large inputs are tried on both sides of that overflow.
    const float kFloats[] = {INFINITY, -INFINITY, NAN, 3.0e38f, -3.0e38f, 1.0e9f, -1.0e9f};
    for (float v : kFloats) {
        FilterSettings all = BaseSettings();
        for (int k = 0; k < 6; ++k) {
            FilterSettings s = BaseSettings();
            // k covers both vectors: 0 to 2 pick light1Direction and 3 to 5 light2Direction, so k
            // = 4 is light2Direction[1].
            float* d = k < 3 ? &s.light1Direction[k] : &s.light2Direction[k - 3];
            *d = v;
            (k < 3 ? all.light1Direction[k] : all.light2Direction[k - 3]) = v;
            TextureFixture f;
            f.settings = s;
            // The angles are derived through f.g, so the record goes into the fixture first and is
            // rendered from f.settings afterwards.
            DeriveLightAngles(f.g);
            EXPECT_EQ(RenderRecord(f.settings), 0) << "direction " << k << " = " << v;
        }
        TextureFixture f;
        f.settings = all;
        DeriveLightAngles(f.g);
        EXPECT_EQ(RenderRecord(f.settings), 0) << "every direction = " << v;
    }
}

// A version-31 settings file whose every number is n (picture names empty).
std::vector<uint8> FileOfNumbers(int32 n, int32 only = -1) {
    std::vector<uint8> b;
    auto number = [&b](int32 v) {
        // Writes four bytes, highest first, so INT_MIN becomes 80 00 00 00. The cast to uint32
        // keeps the sign bit out of the shift.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8)((uint32)v >> shift));
    };
    number(31);
    // 13 first items, 3 + 3 directions, 6 colours, then the rest of the
    // version-31 items in order; the two reference blocks are empty.
    const int32 kNumbers = 13 + 1 + 3 + 3 + 6 + 1 + 1 + 2 + 1 + 3 + 1 + 2;
    // A negative only puts n in every item; otherwise just the item with that index gets n and the
    // rest are 0. kNumbers is 37, so this loop writes items 0 to 36.
    for (int32 i = 0; i < kNumbers; ++i) number(only < 0 || only == i ? n : 0);
    number(0);
    number(0);
    const int32 kTail = 2 + 1 + 2 + 2;
    // Numbering continues across the two empty blocks: these are items 37 to 43, and only = 40 is
    // reached at i = 3.
    for (int32 i = 0; i < kTail; ++i) number(only < 0 || only == kNumbers + i ? n : 0);
    number(1);  // character set
    number(0);
    b.push_back(0);
    number(0);
    b.push_back(0);
    return b;
}

TEST(SettingsLimits, SettingsFilesWithNumbersAtTheirExtremes) {
    for (int32 v : kExtremes) {
        // The limit 44 is kNumbers + kTail, 37 + 7, and must follow them if the layout grows, or
        // the last items are never tried alone.
        for (int32 only = -1; only < 44; ++only) {
            const std::vector<uint8> file = FileOfNumbers(v, only);
            TextureFixture f;
            f.settings = BaseSettings();
            f.MakeCanvasAndBuffers();
            ReadSettingsMemory(f.g, file.data(), file.size(), true);
            DeriveLightAngles(f.g);
            FilterSettings s = f.settings;
            // The copy still carries the fixture's canvas and reference values. They are cleared
            // so that the separate host session does not start from them.
            s.textureCanvas = s.environmentCanvas = 0;
            s.textureReference = s.environmentReference = 0;
            EXPECT_EQ(RenderRecord(s), 0) << "item " << only << " = " << v;
        }
    }
}

}  // namespace
