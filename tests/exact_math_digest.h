// Digests of ExactSin, ExactCos, ExactAtan and ExactPow over fixed grids that
// cover the ranges the module's tables use. Each digest is a 64-bit FNV-1a
// hash of the results' bit patterns, so any build that differs in a single
// bit of a single result gets a different digest. Shared by the unit test and
// by the stand-alone program that runs the same grids in the Windows builds.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/exact_math.h"

struct ExactMathDigests {
    uint64_t sin;
    uint64_t cos;
    uint64_t atan;
    uint64_t pow;
    // Results scaled by 1e9 and truncated to integers, as the tables do.
    uint64_t truncated;
};

inline void FnvMix(uint64_t* hash, int64_t value) {
    for (int i = 0; i < 8; i++) {
        *hash ^= ((uint64_t)value >> (8 * i)) & 0xFF;
        *hash *= 0x100000001B3ull;
    }
}

inline void FnvMix(uint64_t* hash, double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    FnvMix(hash, bits);
}

inline ExactMathDigests ComputeExactMathDigests() {
    constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
    ExactMathDigests d = {kFnvOffset, kFnvOffset, kFnvOffset, kFnvOffset, kFnvOffset};
    // Angles -7 .. 100.996 in steps of 0.001, then around 90.
    for (int i = 0; i <= 108000; i += 9) {
        double x = -7.0 + i * 0.001;
        FnvMix(&d.sin, ExactSin(x));
        FnvMix(&d.cos, ExactCos(x));
    }
    for (int i = -500; i <= 500; i++) {
        double x = 90.0 + i * 1e-7;
        FnvMix(&d.sin, ExactSin(x));
        FnvMix(&d.cos, ExactCos(x));
    }
    // atan over 0 .. 30 and its negatives, plus a few large values.
    for (int i = 0; i <= 6000; i++) {
        double x = i * 0.005;
        FnvMix(&d.atan, ExactAtan(x));
        FnvMix(&d.atan, ExactAtan(-x));
    }
    for (int i = 1; i <= 300; i++) FnvMix(&d.atan, ExactAtan(i * 1234.5678));
    // pow over x in 0 .. 1.5 for the fixed exponents and a sweep of y.
    for (int i = 0; i <= 3000; i++) {
        double x = i * 0.0005;
        FnvMix(&d.pow, ExactPow(x, 0.45));
        FnvMix(&d.pow, ExactPow(x, 0.3));
        FnvMix(&d.pow, ExactPow(x, 0.1));
        FnvMix(&d.pow, ExactPow(x, 0.1 + (i % 401) * 0.001));
    }
    for (int i = 0; i < 8000; i++) {
        FnvMix(&d.truncated, (int64_t)(ExactSin(i * 0.001) * 1e9));
        FnvMix(&d.truncated, (int64_t)(ExactCos(i * 0.001) * 1e9));
        FnvMix(&d.truncated, (int64_t)(ExactAtan(i * 0.004) * 1e9));
        FnvMix(&d.truncated, (int64_t)(ExactPow(i * 0.0001875, 0.45) * 1e9));
    }
    return d;
}
