// The deterministic math functions against the C library's: within one ulp
// over the ranges the module's tables use, the IEEE special cases, and a
// recorded digest that every build must reproduce bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "exact_math_digest.h"
#include "core/exact_math.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t BitsOf(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// Distance in units in the last place, on the ordered line of doubles.
uint64_t UlpDistance(double a, double b) {
    auto ordered = [](double x) {
        int64_t i;
        std::memcpy(&i, &x, sizeof i);
        return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
    };
    int64_t ia = ordered(a);
    int64_t ib = ordered(b);
    return ia > ib ? (uint64_t)ia - (uint64_t)ib : (uint64_t)ib - (uint64_t)ia;
}

// Tracks the worst disagreement over a grid so that a failure reports one
// argument rather than thousands.
struct UlpTracker {
    uint64_t worst = 0;
    double worstArgument = 0.0;
    double worstArgument2 = 0.0;
    double exact = 0.0;
    double reference = 0.0;
    int64_t count = 0;
    void Check(double x, double got, double want, double x2 = 0.0) {
        count++;
        uint64_t d = UlpDistance(got, want);
        if (d > worst) {
            worst = d;
            worstArgument = x;
            worstArgument2 = x2;
            exact = got;
            reference = want;
        }
    }
};

#define EXPECT_WITHIN_ONE_ULP(tracker)                                                                     \
    EXPECT_LE((tracker).worst, 1u) << "at " << (tracker).worstArgument << ", " << (tracker).worstArgument2 \
                                   << ": " << (tracker).exact << " vs " << (tracker).reference

void CheckSinCos(UlpTracker* s, UlpTracker* c, double x) {
    s->Check(x, ExactSin(x), std::sin(x));
    c->Check(x, ExactCos(x), std::cos(x));
}

TEST(ExactMath, SinCosWithinOneUlpOverSeveralTurns) {
    UlpTracker s, c;
    constexpr int kSteps = 1070000;  // -7 .. 100 in steps of 1e-4, both ends
    for (int i = 0; i <= kSteps; i++) CheckSinCos(&s, &c, -7.0 + i * (107.0 / kSteps));
    // Right of 90 and around it, where the module's angles land.
    for (int i = -2000; i <= 2000; i++) CheckSinCos(&s, &c, 90.0 + i * 1e-9);
    for (int i = 1; i <= 2000; i++) CheckSinCos(&s, &c, 90.0 + i * 1e-4);
    // Next to multiples of pi/2, where the reduction cancels the most.
    for (int k = -64; k <= 64; k++) {
        double x = k * (M_PI / 2);
        CheckSinCos(&s, &c, x);
        CheckSinCos(&s, &c, std::nextafter(x, -kInf));
        CheckSinCos(&s, &c, std::nextafter(x, kInf));
    }
    EXPECT_EQ(s.count, 1070001 + 4001 + 2000 + 3 * 129);
    EXPECT_WITHIN_ONE_ULP(s);
    EXPECT_WITHIN_ONE_ULP(c);
}

// Large arguments against correctly rounded values (computed to 4000 bits),
// not against the C library: glibc 2.36 is 8 ulps off for cos at the
// hardest case for the reduction, 6381956970095103 * 2^797.
struct LargeArgument {
    double x, sin, cos;
};

constexpr LargeArgument kLargeArguments[] = {
    {0x1.f400000000000p+9, 0x1.a75cc150a206bp-1, 0x1.1ff026793f1bbp-1},
    {0x1.81cd6c8b43958p+13, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1},
    {0x1.86a0800000000p+16, -0x1.ca7e13c8a7c7fp-2, -0x1.c9cf67d7425b8p-1},
    {0x1.921fb54442d18p+20, -0x1.1a62633145c07p-34, 0x1.0000000000000p+0},
    {0x1.921fd00000000p+20, 0x1.fd70aefc5dbb2p-1, -0x1.9912f9d692722p-4},
    {0x1.e848000000000p+19, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
    {0x1.c9c3800000000p+24, 0x1.eda27c851d431p-1, -0x1.0fccb9cbaf7eap-2},
    {0x1.dcd6500000000p+29, 0x1.1778cae83c69bp-1, 0x1.acff8c7364234p-1},
    {0x1.2a05f20000000p+33, -0x1.f334c7896a4e3p-2, 0x1.bf098901c931ap-1},
    {0x1.6ac5b262ca1ffp+52, -0x1.29e22e425cb7dp-1, 0x1.a06caf98845eep-1},
    {0x1.1c37937e08000p+53, 0x1.8f334432ebba5p-1, -0x1.40991e398dbfcp-1},
    {0x1.0f0cf064dd592p+73, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
    {0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0, -0x1.14ae72e6ba22fp-61},
    {0x1.7e43c8800759cp+996, -0x1.a2c16b010e385p-1, -0x1.2699022adc4c1p-1},
    {0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
};

TEST(ExactMath, SinCosWithinOneUlpForLargeArguments) {
    UlpTracker s, c;
    for (const LargeArgument& a : kLargeArguments) {
        s.Check(a.x, ExactSin(a.x), a.sin);
        c.Check(a.x, ExactCos(a.x), a.cos);
        s.Check(-a.x, ExactSin(-a.x), -a.sin);
        c.Check(-a.x, ExactCos(-a.x), a.cos);
    }
    // A sweep over magnitudes against the C library: every binade to 2^1000.
    for (int e = 0; e <= 1000; e++) {
        for (double m : {1.0, 1.1, 1.37, 1.5707963267948966, 1.9999}) CheckSinCos(&s, &c, std::ldexp(m, e));
    }
    EXPECT_WITHIN_ONE_ULP(s);
    EXPECT_WITHIN_ONE_ULP(c);
}

TEST(ExactMath, AtanWithinOneUlp) {
    UlpTracker t;
    constexpr int kSteps = 600000;  // 0 .. 30 in steps of 5e-5, both ends
    for (int i = 0; i <= kSteps; i++) {
        double x = i * (30.0 / kSteps);
        t.Check(x, ExactAtan(x), std::atan(x));
        t.Check(-x, ExactAtan(-x), std::atan(-x));
    }
    // The edges of the reduction intervals, and small and huge magnitudes.
    for (double edge : {0.4375, 0.6875, 1.1875, 2.4375, 0x1p-27, 0x1p66}) {
        for (double x : {std::nextafter(edge, 0.0), edge, std::nextafter(edge, kInf)}) {
            t.Check(x, ExactAtan(x), std::atan(x));
            t.Check(-x, ExactAtan(-x), std::atan(-x));
        }
    }
    for (int e = -1070; e <= 1023; e++) {
        for (double m : {1.0, 1.3, 1.75}) {
            double x = std::ldexp(m, e);
            t.Check(x, ExactAtan(x), std::atan(x));
            t.Check(-x, ExactAtan(-x), std::atan(-x));
        }
    }
    EXPECT_WITHIN_ONE_ULP(t);
}

TEST(ExactMath, PowWithinOneUlpForTheModuleExponents) {
    UlpTracker p;
    constexpr int kSteps = 150000;  // x = 0 .. 1.5 in steps of 1e-5, both ends
    for (int i = 0; i <= kSteps; i++) {
        double x = i * (1.5 / kSteps);
        for (double y : {0.45, 0.3, 0.1}) p.Check(x, ExactPow(x, y), std::pow(x, y), y);
        for (int k = 0; k <= 40; k++) {
            double y = 0.1 + k * 0.01;  // 0.1 .. 0.5
            p.Check(x, ExactPow(x, y), std::pow(x, y), y);
        }
    }
    EXPECT_WITHIN_ONE_ULP(p);
}

TEST(ExactMath, PowWithinOneUlpElsewhere) {
    UlpTracker p;
    for (double x : {1e-310, 1e-300, 1e-10, 0.001, 0.7, 0.999999, 1.000001, 2.0, 3.7, 10.0, 1e10, 1e300}) {
        for (double y : {-300.0, -7.5, -2.0, -1.0, -0.5, -0.1, 0.02, 0.25, 0.75, 1.5, 3.0, 13.25, 100.0}) {
            double want = std::pow(x, y);
            if (want != 0.0 && std::isfinite(want) && std::fabs(want) >= 0x1p-1022) {
                p.Check(x, ExactPow(x, y), want, y);
            }
        }
    }
    for (double x : {-0.5, -2.0, -3.0, -10.0}) {
        for (double y : {-3.0, -1.0, 2.0, 3.0, 5.0, 11.0}) p.Check(x, ExactPow(x, y), std::pow(x, y), y);
    }
    EXPECT_WITHIN_ONE_ULP(p);
}

struct SpecialCase {
    const char* name;
    double got;
    double want;
};

TEST(ExactMath, SpecialCasesMatchBitForBit) {
    const double piOverTwo = 1.5707963267948966;
    const SpecialCase cases[] = {
        {"sin(0)", ExactSin(0.0), 0.0},
        {"sin(-0)", ExactSin(-0.0), -0.0},
        {"sin(tiny)", ExactSin(1e-300), 1e-300},
        {"cos(0)", ExactCos(0.0), 1.0},
        {"cos(-0)", ExactCos(-0.0), 1.0},
        {"atan(0)", ExactAtan(0.0), 0.0},
        {"atan(-0)", ExactAtan(-0.0), -0.0},
        {"atan(1)", ExactAtan(1.0), M_PI / 4},
        {"atan(inf)", ExactAtan(kInf), piOverTwo},
        {"atan(-inf)", ExactAtan(-kInf), -piOverTwo},
        {"atan(1e300)", ExactAtan(1e300), piOverTwo},
        {"pow(0, 0.45)", ExactPow(0.0, 0.45), 0.0},
        {"pow(0, 0.1)", ExactPow(0.0, 0.1), 0.0},
        {"pow(0, 3)", ExactPow(0.0, 3.0), 0.0},
        {"pow(-0, 3)", ExactPow(-0.0, 3.0), -0.0},
        {"pow(-0, 0.5)", ExactPow(-0.0, 0.5), 0.0},
        {"pow(0, -1)", ExactPow(0.0, -1.0), kInf},
        {"pow(-0, -1)", ExactPow(-0.0, -1.0), -kInf},
        {"pow(0.7, 0)", ExactPow(0.7, 0.0), 1.0},
        {"pow(0, 0)", ExactPow(0.0, 0.0), 1.0},
        {"pow(inf, -0)", ExactPow(kInf, -0.0), 1.0},
        {"pow(nan, 0)", ExactPow(kNaN, 0.0), 1.0},
        {"pow(1, nan)", ExactPow(1.0, kNaN), 1.0},
        {"pow(1, 0.3)", ExactPow(1.0, 0.3), 1.0},
        {"pow(-1, inf)", ExactPow(-1.0, kInf), 1.0},
        {"pow(0.5, inf)", ExactPow(0.5, kInf), 0.0},
        {"pow(2, inf)", ExactPow(2.0, kInf), kInf},
        {"pow(2, -inf)", ExactPow(2.0, -kInf), 0.0},
        {"pow(inf, 0.5)", ExactPow(kInf, 0.5), kInf},
        {"pow(inf, -2)", ExactPow(kInf, -2.0), 0.0},
        {"pow(-inf, 3)", ExactPow(-kInf, 3.0), -kInf},
        {"pow(2, 10)", ExactPow(2.0, 10.0), 1024.0},
        {"pow(3, 5)", ExactPow(3.0, 5.0), 243.0},
        {"pow(-2, 3)", ExactPow(-2.0, 3.0), -8.0},
        {"pow(-2, -2)", ExactPow(-2.0, -2.0), 0.25},
        {"pow(2, -1)", ExactPow(2.0, -1.0), 0.5},
        {"pow(0.81, 0.5)", ExactPow(0.81, 0.5), std::sqrt(0.81)},
        {"pow(1.21, 2)", ExactPow(1.21, 2.0), 1.21 * 1.21},
        {"pow(2, 1024)", ExactPow(2.0, 1024.0), kInf},
        {"pow(2, -1074)", ExactPow(2.0, -1074.0), 0x1p-1074},
        {"pow(2, -1076)", ExactPow(2.0, -1076.0), 0.0},
        {"pow(10, -310)", ExactPow(10.0, -310.0), std::pow(10.0, -310.0)},
    };
    for (const SpecialCase& c : cases) EXPECT_EQ(BitsOf(c.got), BitsOf(c.want)) << c.name << ": " << c.got;

    for (double nan : {ExactSin(kInf), ExactSin(-kInf), ExactSin(kNaN), ExactCos(kInf), ExactCos(kNaN),
                       ExactAtan(kNaN), ExactPow(kNaN, 0.5), ExactPow(0.5, kNaN), ExactPow(-8.0, 1.0 / 3.0),
                       ExactPow(-1.0, 0.5), ExactPow(-kInf, kNaN)}) {
        EXPECT_TRUE(std::isnan(nan));
    }
}

TEST(ExactMath, OddAndEvenSymmetry) {
    for (int i = 0; i <= 20000; i++) {
        double x = i * 0.005;
        ASSERT_EQ(BitsOf(ExactSin(-x)), BitsOf(-ExactSin(x))) << x;
        ASSERT_EQ(BitsOf(ExactCos(-x)), BitsOf(ExactCos(x))) << x;
        ASSERT_EQ(BitsOf(ExactAtan(-x)), BitsOf(-ExactAtan(x))) << x;
    }
}

// Recorded from the native build and reproduced by the 32-bit and 64-bit
// Windows builds of exact_math_digest_main.cpp under Wine. A change here
// means some result changed in its last bits: every table built from these
// functions, and every golden output, changes with it.
TEST(ExactMath, DigestsAreTheRecordedOnes) {
    ExactMathDigests d = ComputeExactMathDigests();
    EXPECT_EQ(d.sin, 0x96A9E000941D503Full);
    EXPECT_EQ(d.cos, 0x4D89AD47D5BA76D0ull);
    EXPECT_EQ(d.atan, 0x6BEB465598948CFBull);
    EXPECT_EQ(d.pow, 0x5D9F3E0CC16FB435ull);
    EXPECT_EQ(d.truncated, 0x182FFF892785E442ull);
}

}  // namespace
