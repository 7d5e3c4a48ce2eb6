// The wave table: maps an index 0..255 to a grey contribution, scaled by the
// preset's amplitude. Products truncate toward zero; angles are whole degrees
// (integer division) turned into radians by dividing by 57.295779524.
#include <math.h>

#include "texture_patterns.h"
#include "../core/exact_math.h"

namespace {

const double kDegreesPerRadian = 57.295779524;

}  // namespace

double TextureAmplitude(int32 preset) {
    switch (preset) {
        case 2:
        case 7:
            return -0.25;
        case 6:
        case 12:
            return 0.5;
        case 8:
            return -0.5;
        default:
            return 50 * 0.5 / 100;
    }
}

void BuildWaveTable(FilterGlobals* g, int32 wave, double a) {
    int32* table = g->WaveTable;
    switch (wave) {
        case 1:  // sawtooth with a short falling edge at the end
            for (int32 i = 0; i < 256; ++i) table[i] = (int32)(i * a);
            for (int32 k = 0; k < 16; ++k) table[240 + k] = (int32)((248 - 16 * k) * a);
            break;
        case 2:  // triangle
            for (int32 i = 0; i < 128; ++i) table[i] = (int32)(i * a * 2);
            for (int32 k = 0; k < 128; ++k) table[128 + k] = (int32)((255 - 2 * k) * a);
            break;
        case 3:  // half sine over the whole table
            for (int32 i = 0; i < 256; ++i) {
                const int32 degrees = i * 180 / 255;
                table[i] = (int32)(ExactSin(degrees / kDegreesPerRadian) * a * 255);
            }
            break;
        case 5:  // half sine over the middle half, zero elsewhere
            for (int32 i = 0; i < 256; ++i) table[i] = 0;
            for (int32 k = 0; k < 128; ++k) {
                const int32 degrees = k * 180 / 127;
                table[64 + k] = (int32)(ExactSin(degrees / kDegreesPerRadian) * a * 255);
            }
            break;
        case 55:  // the 90 is added in radians, after the conversion
            for (int32 i = 0; i < 256; ++i) {
                const int32 degrees = i * 90 / 255;
                table[i] = (int32)(255 - ExactSin(degrees / kDegreesPerRadian + 90.0) * a * 3 * 255);
            }
            break;
        default:
            break;
    }
}
