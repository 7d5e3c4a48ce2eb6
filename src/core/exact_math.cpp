// The algorithms are the classic public-domain fdlibm ones (Sun Microsystems,
// 1993): reduction by pi/2 with three-part constants (and the multi-word
// reduction for huge arguments), minimax kernels on [-pi/4, pi/4], atan over
// four reduction intervals, and pow as exp2(y * log2(x)) carried in extra
// precision. This file is built with -ffp-contract=off: a fused multiply-add
// would round differently from one build to the next. The only library call
// is sqrt, which IEEE 754 requires to be exactly rounded.
#include "exact_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__FAST_MATH__)
#error "exact_math.cpp relies on every operation being rounded as written; build it without -ffast-math"
#endif

namespace {

uint64_t Bits(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double FromBits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// High and low 32-bit words of a double.
int32_t High(double x) {
    return (int32_t)(uint32_t)(Bits(x) >> 32);
}
uint32_t Low(double x) {
    return (uint32_t)Bits(x);
}

double WithLow(double x, uint32_t low) {
    return FromBits((Bits(x) & 0xFFFFFFFF00000000ull) | low);
}
double WithHigh(double x, uint32_t high) {
    return FromBits(((uint64_t)high << 32) | Low(x));
}
double FromWords(uint32_t high, uint32_t low) {
    return FromBits(((uint64_t)high << 32) | low);
}

double Abs(double x) {
    return FromBits(Bits(x) & 0x7FFFFFFFFFFFFFFFull);
}

// x * 2^n, rounded once.
double ScaleByPowerOfTwo(double x, int n) {
    double y = x;
    if (n > 1023) {
        y *= 0x1p1023;
        n -= 1023;
        if (n > 1023) {
            y *= 0x1p1023;
            n -= 1023;
            if (n > 1023) n = 1023;
        }
    } else if (n < -1022) {
        // Keep the final factor below 2^-53 so that a subnormal result is
        // rounded only once.
        y *= 0x1p-1022 * 0x1p53;
        n += 1022 - 53;
        if (n < -1022) {
            y *= 0x1p-1022 * 0x1p53;
            n += 1022 - 53;
            if (n < -1022) n = -1022;
        }
    }
    return y * FromBits((uint64_t)(0x3FF + n) << 52);
}

// Largest integer not above x, for finite x.
double Floor(double x) {
    uint64_t u = Bits(x);
    int e = (int)((u >> 52) & 0x7FF) - 0x3FF;
    if (e >= 52) return x;
    if (e < 0) {
        if ((u & 0x7FFFFFFFFFFFFFFFull) == 0) return x;
        return (u >> 63) ? -1.0 : 0.0;
    }
    uint64_t fraction = 0x000FFFFFFFFFFFFFull >> e;
    if ((u & fraction) == 0) return x;
    double truncated = FromBits(u & ~fraction);
    return (u >> 63) ? truncated - 1.0 : truncated;
}

// ---------------------------------------------------------------------------
// Argument reduction: x = n * pi/2 + (y0 + y1), |y0 + y1| <= pi/4 (about).

// 2/pi in 24-bit pieces, enough for the largest doubles.
constexpr int32_t kTwoOverPi[] = {
    0xA2F983, 0x6E4E44, 0x1529FC, 0x2757D1, 0xF534DD, 0xC0DB62, 0x95993C, 0x439041, 0xFE5163, 0xABDEBB,
    0xC561B7, 0x246E3A, 0x424DD2, 0xE00649, 0x2EEA09, 0xD1921C, 0xFE1DEB, 0x1CB129, 0xA73EE8, 0x8235F5,
    0x2EBB44, 0x84E99C, 0x7026B4, 0x5F7E41, 0x3991D6, 0x398353, 0x39F49C, 0x845F8B, 0xBDF928, 0x3B1FF8,
    0x97FFDE, 0x05980F, 0xEF2F11, 0x8B5A0A, 0x6D1F6D, 0x367ECF, 0x27CB09, 0xB74F46, 0x3F669E, 0x5FEA2D,
    0x7527BA, 0xC7EBE5, 0xF17B3D, 0x0739F7, 0x8A5292, 0xEA6BFB, 0x5FB11F, 0x8D5D08, 0x560330, 0x46FC7B,
    0x6BABF0, 0xCFBC20, 0x9AF436, 0x1DA9E3, 0x91615E, 0xE61B08, 0x659985, 0x5F14A0, 0x68408D, 0xFFD880,
    0x4D7327, 0x310606, 0x1556CA, 0x73A8C9, 0x60E27B, 0xC08C6B,
};

// pi/2 in 24-bit pieces.
constexpr double kPiOverTwoPieces[] = {
    1.57079625129699707031e+00, /* 0x3FF921FB, 0x40000000 */
    7.54978941586159635335e-08, /* 0x3E74442D, 0x00000000 */
    5.39030252995776476554e-15, /* 0x3CF84698, 0x80000000 */
    3.28200341580791294123e-22, /* 0x3B78CC51, 0x60000000 */
    1.27065575308067607349e-29, /* 0x39F01B83, 0x80000000 */
    1.22933308981111328932e-36, /* 0x387A2520, 0x40000000 */
    2.73370053816464559624e-44, /* 0x36E38222, 0x80000000 */
    2.16741683877804819444e-51, /* 0x3569F31D, 0x00000000 */
};

constexpr double kTwo24 = 1.67772160000000000000e+07;
constexpr double kTwoM24 = 5.96046447753906250000e-08;

// Reduction of a huge argument given as nx 24-bit pieces x[] scaled by 2^e0
// (Payne-Hanek, on 24-bit pieces of 2/pi). Writes the remainder, in units of
// pi/2, to y[0] + y[1] and returns the quotient modulo 8.
int ReduceHuge(const double* x, double* y, int e0, int nx) {
    constexpr int jk = 4;  // initial number of terms, enough for 2-word results
    constexpr int jp = jk;
    int32_t iq[20] = {};
    double f[20] = {}, fq[20] = {}, q[20] = {};

    int jx = nx - 1;
    int jv = (e0 - 3) / 24;
    if (jv < 0) jv = 0;
    int q0 = e0 - 24 * (jv + 1);

    // f[0..jx+jk] holds kTwoOverPi[jv-jx .. jv+jk].
    int j = jv - jx;
    int m = jx + jk;
    for (int i = 0; i <= m; i++, j++) f[i] = j < 0 ? 0.0 : (double)kTwoOverPi[j];

    for (int i = 0; i <= jk; i++) {
        double fw = 0.0;
        for (j = 0; j <= jx; j++) fw += x[j] * f[jx + i - j];
        q[i] = fw;
    }

    int jz = jk;
    int n;
    int ih;
    double z;
    for (;;) {
        // Distill q[] into 24-bit integers iq[], lowest first.
        int i = 0;
        z = q[jz];
        for (j = jz; j > 0; i++, j--) {
            double fw = (double)(int32_t)(kTwoM24 * z);
            iq[i] = (int32_t)(z - kTwo24 * fw);
            z = q[j - 1] + fw;
        }

        z = ScaleByPowerOfTwo(z, q0);
        z -= 8.0 * Floor(z * 0.125);  // drop the multiples of 8
        n = (int32_t)z;
        z -= (double)n;
        ih = 0;
        if (q0 > 0) {  // iq[jz-1] holds the last bits of n
            i = iq[jz - 1] >> (24 - q0);
            n += i;
            iq[jz - 1] -= i << (24 - q0);
            ih = iq[jz - 1] >> (23 - q0);
        } else if (q0 == 0) {
            ih = iq[jz - 1] >> 23;
        } else if (z >= 0.5) {
            ih = 2;
        }

        if (ih > 0) {  // fraction above 1/2: take 1 - fraction, one more quadrant
            n += 1;
            int carry = 0;
            for (i = 0; i < jz; i++) {
                int32_t piece = iq[i];
                if (carry == 0) {
                    if (piece != 0) {
                        carry = 1;
                        iq[i] = 0x1000000 - piece;
                    }
                } else {
                    iq[i] = 0xFFFFFF - piece;
                }
            }
            if (q0 == 1) {
                iq[jz - 1] &= 0x7FFFFF;
            } else if (q0 == 2) {
                iq[jz - 1] &= 0x3FFFFF;
            }
            if (ih == 2) {
                z = 1.0 - z;
                if (carry != 0) z -= ScaleByPowerOfTwo(1.0, q0);
            }
        }

        // All the computed bits cancelled: bring in more terms of 2/pi.
        if (z == 0.0) {
            int any = 0;
            for (i = jz - 1; i >= jk; i--) any |= iq[i];
            if (any == 0) {
                int k = 1;
                while (iq[jk - k] == 0) k++;
                for (i = jz + 1; i <= jz + k; i++) {
                    f[jx + i] = (double)kTwoOverPi[jv + i];
                    double fw = 0.0;
                    for (j = 0; j <= jx; j++) fw += x[j] * f[jx + i - j];
                    q[i] = fw;
                }
                jz += k;
                continue;
            }
        }
        break;
    }

    // Drop zero pieces, or split the last fraction into 24-bit pieces.
    if (z == 0.0) {
        jz -= 1;
        q0 -= 24;
        while (iq[jz] == 0) {
            jz--;
            q0 -= 24;
        }
    } else {
        z = ScaleByPowerOfTwo(z, -q0);
        if (z >= kTwo24) {
            double fw = (double)(int32_t)(kTwoM24 * z);
            iq[jz] = (int32_t)(z - kTwo24 * fw);
            jz += 1;
            q0 += 24;
            iq[jz] = (int32_t)fw;
        } else {
            iq[jz] = (int32_t)z;
        }
    }

    double fw = ScaleByPowerOfTwo(1.0, q0);
    for (int i = jz; i >= 0; i--) {
        q[i] = fw * (double)iq[i];
        fw *= kTwoM24;
    }

    // fq = pi/2 * q, piece by piece.
    for (int i = jz; i >= 0; i--) {
        fw = 0.0;
        for (int k = 0; k <= jp && k <= jz - i; k++) fw += kPiOverTwoPieces[k] * q[i + k];
        fq[jz - i] = fw;
    }

    fw = 0.0;
    for (int i = jz; i >= 0; i--) fw += fq[i];
    y[0] = ih == 0 ? fw : -fw;
    fw = fq[0] - fw;
    for (int i = 1; i <= jz; i++) fw += fq[i];
    y[1] = ih == 0 ? fw : -fw;
    return n & 7;
}

constexpr double kInvPiOverTwo = 6.36619772367581382433e-01; /* 0x3FE45F30, 0x6DC9C883 */
// pi/2 = kPio2_1 + kPio2_2 + kPio2_3 + kPio2_3t, each of the first three with
// 33 bits, so that n * kPio2_k is exact for n < 2^20; kPio2_1t and kPio2_2t
// are the tails after the first one and two parts.
constexpr double kPio2_1 = 1.57079632673412561417e+00;  /* 0x3FF921FB, 0x54400000 */
constexpr double kPio2_1t = 6.07710050650619224932e-11; /* 0x3DD0B461, 0x1A626331 */
constexpr double kPio2_2 = 6.07710050630396597660e-11;  /* 0x3DD0B461, 0x1A600000 */
constexpr double kPio2_2t = 2.02226624879595063154e-21; /* 0x3BA3198A, 0x2E037073 */
constexpr double kPio2_3 = 2.02226624871116645580e-21;  /* 0x3BA3198A, 0x2E000000 */
constexpr double kPio2_3t = 8.47842766036889956997e-32; /* 0x397B839A, 0x252049C1 */

// x = n * pi/2 + y[0] + y[1] for finite x with |x| > pi/4; returns n
// (modulo 8 for huge arguments, which is all the callers need).
int ReducePiOverTwo(double x, double* y) {
    int32_t hx = High(x);
    int32_t ix = hx & 0x7FFFFFFF;

    if (ix < 0x413921FB) {  // |x| < 2^20 * pi/2: Cody-Waite with three parts
        double fn = Floor(x * kInvPiOverTwo + 0.5);
        int n = (int32_t)fn;
        double r = x - fn * kPio2_1;
        double w = fn * kPio2_1t;  // good to about 85 bits
        y[0] = r - w;
        int ex = ix >> 20;
        int ey = (High(y[0]) >> 20) & 0x7FF;
        if (ex - ey > 16) {  // heavy cancellation: second part, 118 bits
            double t = r;
            w = fn * kPio2_2;
            r = t - w;
            w = fn * kPio2_2t - ((t - r) - w);
            y[0] = r - w;
            ey = (High(y[0]) >> 20) & 0x7FF;
            if (ex - ey > 49) {  // third part, 151 bits: covers every double
                t = r;
                w = fn * kPio2_3;
                r = t - w;
                w = fn * kPio2_3t - ((t - r) - w);
                y[0] = r - w;
            }
        }
        y[1] = (r - y[0]) - w;
        return n;
    }

    // Huge: split |x| into three 24-bit pieces scaled by 2^e0.
    int e0 = (ix >> 20) - 1046;  // exponent of |x| minus 23
    double z = FromWords((uint32_t)(ix - (e0 << 20)), Low(x));
    double tx[3];
    for (int i = 0; i < 2; i++) {
        tx[i] = (double)(int32_t)z;
        z = (z - tx[i]) * kTwo24;
    }
    tx[2] = z;
    int nx = 3;
    while (nx > 1 && tx[nx - 1] == 0.0) nx--;
    double ty[2];
    int n = ReduceHuge(tx, ty, e0, nx);
    if (hx < 0) {
        y[0] = -ty[0];
        y[1] = -ty[1];
        return -n;
    }
    y[0] = ty[0];
    y[1] = ty[1];
    return n;
}

// ---------------------------------------------------------------------------
// Kernels on [-pi/4, pi/4]; x + y is the reduced argument, |y| < ulp(x)/2.

constexpr double kS1 = -1.66666666666666324348e-01; /* 0xBFC55555, 0x55555549 */
constexpr double kS2 = 8.33333333332248946124e-03;  /* 0x3F811111, 0x1110F8A6 */
constexpr double kS3 = -1.98412698298579493134e-04; /* 0xBF2A01A0, 0x19C161D5 */
constexpr double kS4 = 2.75573137070700676789e-06;  /* 0x3EC71DE3, 0x57B1FE7D */
constexpr double kS5 = -2.50507602534068634195e-08; /* 0xBE5AE5E6, 0x8A2B9CEB */
constexpr double kS6 = 1.58969099521155010221e-10;  /* 0x3DE5D93A, 0x5ACFD57C */

double KernelSin(double x, double y, bool hasTail) {
    double z = x * x;
    double v = z * x;
    double r = kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)));
    if (!hasTail) return x + v * (kS1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

constexpr double kC1 = 4.16666666666666019037e-02;  /* 0x3FA55555, 0x5555554C */
constexpr double kC2 = -1.38888888888741095749e-03; /* 0xBF56C16C, 0x16C15177 */
constexpr double kC3 = 2.48015872894767294178e-05;  /* 0x3EFA01A0, 0x19CB1590 */
constexpr double kC4 = -2.75573143513906633035e-07; /* 0xBE927E4F, 0x809C52AD */
constexpr double kC5 = 2.08757232129817482790e-09;  /* 0x3E21EE9E, 0xBDB4B1C4 */
constexpr double kC6 = -1.13596475577881948265e-11; /* 0xBDA8FAE9, 0xBE8838D4 */

double KernelCos(double x, double y) {
    double z = x * x;
    double w = z * z;
    double r = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
    double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// ---------------------------------------------------------------------------
// atan

constexpr double kAtanHi[] = {
    4.63647609000806093515e-01, /* atan(0.5) hi 0x3FDDAC67, 0x0561BB4F */
    7.85398163397448278999e-01, /* atan(1.0) hi 0x3FE921FB, 0x54442D18 */
    9.82793723247329054082e-01, /* atan(1.5) hi 0x3FEF730B, 0xD281F69B */
    1.57079632679489655800e+00, /* atan(inf) hi 0x3FF921FB, 0x54442D18 */
};

constexpr double kAtanLo[] = {
    2.26987774529616870924e-17, /* atan(0.5) lo 0x3C7A2B7F, 0x222F65E2 */
    3.06161699786838301793e-17, /* atan(1.0) lo 0x3C81A626, 0x33145C07 */
    1.39033110312309984516e-17, /* atan(1.5) lo 0x3C700788, 0x7AF0CBBD */
    6.12323399573676603587e-17, /* atan(inf) lo 0x3C91A626, 0x33145C07 */
};

constexpr double kAtanCoef[] = {
    3.33333333333329318027e-01,  /* 0x3FD55555, 0x5555550D */
    -1.99999999998764832476e-01, /* 0xBFC99999, 0x9998EBC4 */
    1.42857142725034663711e-01,  /* 0x3FC24924, 0x920083FF */
    -1.11111104054623557880e-01, /* 0xBFBC71C6, 0xFE231671 */
    9.09088713343650656196e-02,  /* 0x3FB745CD, 0xC54C206E */
    -7.69187620504482999495e-02, /* 0xBFB3B0F2, 0xAF749A6D */
    6.66107313738753120669e-02,  /* 0x3FB10D66, 0xA0D03D51 */
    -5.83357013379057348645e-02, /* 0xBFADDE2D, 0x52DEFD9A */
    4.97687799461593236017e-02,  /* 0x3FA97B4B, 0x24760DEB */
    -3.65315727442169155270e-02, /* 0xBFA2B444, 0x2C6A6C2F */
    1.62858201153657823623e-02,  /* 0x3F90AD3A, 0xE322DA11 */
};

// ---------------------------------------------------------------------------
// pow

constexpr double kBp[] = {1.0, 1.5};
constexpr double kDpH[] = {0.0, 5.84962487220764160156e-01}; /* log2(1.5) hi 0x3FE2B803, 0x40000000 */
constexpr double kDpL[] = {0.0, 1.35003920212974897128e-08}; /* log2(1.5) lo 0x3E4CFDEB, 0x43CFD006 */
constexpr double kTwo53 = 9007199254740992.0;
constexpr double kHuge = 1.0e300;
constexpr double kTiny = 1.0e-300;
// (3/2) * (log(x) - 2s - 2/3 s^3) as a polynomial in s^2.
constexpr double kL1 = 5.99999999999994648725e-01; /* 0x3FE33333, 0x33333303 */
constexpr double kL2 = 4.28571428578550184252e-01; /* 0x3FDB6DB6, 0xDB6FABFF */
constexpr double kL3 = 3.33333329818377432918e-01; /* 0x3FD55555, 0x518F264D */
constexpr double kL4 = 2.72728123808534006489e-01; /* 0x3FD17460, 0xA91D4101 */
constexpr double kL5 = 2.30660745775561754067e-01; /* 0x3FCD864A, 0x93C9DB65 */
constexpr double kL6 = 2.06975017800338417784e-01; /* 0x3FCA7E28, 0x4A454EEF */
// exp(r) remez polynomial.
constexpr double kP1 = 1.66666666666666019037e-01;     /* 0x3FC55555, 0x5555553E */
constexpr double kP2 = -2.77777777770155933842e-03;    /* 0xBF66C16C, 0x16BEBD93 */
constexpr double kP3 = 6.61375632143793436117e-05;     /* 0x3F11566A, 0xAF25DE2C */
constexpr double kP4 = -1.65339022054652515390e-06;    /* 0xBEBBBD41, 0xC5D26BF1 */
constexpr double kP5 = 4.13813679705723846039e-08;     /* 0x3E663769, 0x72BEA4D0 */
constexpr double kLg2 = 6.93147180559945286227e-01;    /* 0x3FE62E42, 0xFEFA39EF */
constexpr double kLg2H = 6.93147182464599609375e-01;   /* 0x3FE62E43, 0x00000000 */
constexpr double kLg2L = -1.90465429995776804525e-09;  /* 0xBE205C61, 0x0CA86C39 */
constexpr double kOvt = 8.0085662595372944372e-17;     /* -(1024 - log2(largest + ulp/2)) */
constexpr double kCp = 9.61796693925975554329e-01;     /* 2/(3 ln 2) 0x3FEEC709, 0xDC3A03FD */
constexpr double kCpH = 9.61796700954437255859e-01;    /* its high part 0x3FEEC709, 0xE0000000 */
constexpr double kCpL = -7.02846165095275826516e-09;   /* its tail 0xBE3E2FE0, 0x145B01F5 */
constexpr double kIvln2 = 1.44269504088896338700e+00;  /* 1/ln 2 0x3FF71547, 0x652B82FE */
constexpr double kIvln2H = 1.44269502162933349609e+00; /* 24 bits 0x3FF71547, 0x60000000 */
constexpr double kIvln2L = 1.92596299112661746887e-08; /* tail 0x3E54AE0B, 0xF85DDF44 */

}  // namespace

double ExactSin(double x) {
    int32_t ix = High(x) & 0x7FFFFFFF;
    if (ix <= 0x3FE921FB) {             // |x| <~ pi/4
        if (ix < 0x3E500000) return x;  // |x| < 2^-26: sin x rounds to x
        return KernelSin(x, 0.0, false);
    }
    if (ix >= 0x7FF00000) return x - x;  // NaN or infinity
    double y[2];
    int n = ReducePiOverTwo(x, y);
    switch (n & 3) {
        case 0:
            return KernelSin(y[0], y[1], true);
        case 1:
            return KernelCos(y[0], y[1]);
        case 2:
            return -KernelSin(y[0], y[1], true);
        default:
            return -KernelCos(y[0], y[1]);
    }
}

double ExactCos(double x) {
    int32_t ix = High(x) & 0x7FFFFFFF;
    if (ix <= 0x3FE921FB) {               // |x| <~ pi/4
        if (ix < 0x3E46A09E) return 1.0;  // |x| < 2^-27 * sqrt(2): cos x rounds to 1
        return KernelCos(x, 0.0);
    }
    if (ix >= 0x7FF00000) return x - x;
    double y[2];
    int n = ReducePiOverTwo(x, y);
    switch (n & 3) {
        case 0:
            return KernelCos(y[0], y[1]);
        case 1:
            return -KernelSin(y[0], y[1], true);
        case 2:
            return -KernelCos(y[0], y[1]);
        default:
            return KernelSin(y[0], y[1], true);
    }
}

double ExactAtan(double x) {
    int32_t hx = High(x);
    int32_t ix = hx & 0x7FFFFFFF;
    int id;
    if (ix >= 0x44100000) {                                                      // |x| >= 2^66
        if (ix > 0x7FF00000 || (ix == 0x7FF00000 && Low(x) != 0)) return x + x;  // NaN
        return hx > 0 ? kAtanHi[3] + kAtanLo[3] : -kAtanHi[3] - kAtanLo[3];
    }
    if (ix < 0x3FDC0000) {              // |x| < 0.4375
        if (ix < 0x3E400000) return x;  // |x| < 2^-27
        id = -1;
    } else {
        x = Abs(x);
        if (ix < 0x3FF30000) {      // |x| < 1.1875
            if (ix < 0x3FE60000) {  // 7/16 <= |x| < 11/16
                id = 0;
                x = (2.0 * x - 1.0) / (2.0 + x);
            } else {  // 11/16 <= |x| < 19/16
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        } else if (ix < 0x40038000) {  // |x| < 2.4375
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        } else {  // 2.4375 <= |x| < 2^66
            id = 3;
            x = -1.0 / x;
        }
    }
    const double* a = kAtanCoef;
    double z = x * x;
    double w = z * z;
    // The odd and even halves of sum a[i] z^(i+1).
    double s1 = z * (a[0] + w * (a[2] + w * (a[4] + w * (a[6] + w * (a[8] + w * a[10])))));
    double s2 = w * (a[1] + w * (a[3] + w * (a[5] + w * (a[7] + w * a[9]))));
    if (id < 0) return x - x * (s1 + s2);
    z = kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
    return hx < 0 ? -z : z;
}

double ExactPow(double x, double y) {
    int32_t hx = High(x);
    uint32_t lx = Low(x);
    int32_t hy = High(y);
    uint32_t ly = Low(y);
    int32_t ix = hx & 0x7FFFFFFF;
    int32_t iy = hy & 0x7FFFFFFF;

    if ((iy | (int32_t)ly) == 0) return 1.0;                 // x^0 = 1, even for NaN x
    if (hx == 0x3FF00000 && lx == 0) return 1.0;             // 1^y = 1, even for NaN y
    if (ix > 0x7FF00000 || (ix == 0x7FF00000 && lx != 0) ||  // NaN in, NaN out
        iy > 0x7FF00000 || (iy == 0x7FF00000 && ly != 0))
        return x + y;

    // For x < 0: 0 when y is not an integer, 1 for an odd one, 2 for an even one.
    int yIsInt = 0;
    if (hx < 0) {
        if (iy >= 0x43400000) {
            yIsInt = 2;  // |y| >= 2^53: even
        } else if (iy >= 0x3FF00000) {
            int k = (iy >> 20) - 0x3FF;
            if (k > 20) {
                uint32_t j = ly >> (52 - k);
                if ((j << (52 - k)) == ly) yIsInt = 2 - (int)(j & 1);
            } else if (ly == 0) {
                int32_t j = iy >> (20 - k);
                if ((j << (20 - k)) == iy) yIsInt = 2 - (int)(j & 1);
            }
        }
    }

    if (ly == 0) {
        if (iy == 0x7FF00000) {                                      // y = +-inf
            if (((ix - 0x3FF00000) | (int32_t)lx) == 0) return 1.0;  // (-1)^+-inf = 1
            if (ix >= 0x3FF00000) return hy >= 0 ? y : 0.0;          // |x| > 1
            return hy < 0 ? -y : 0.0;                                // |x| < 1
        }
        if (iy == 0x3FF00000) return hy < 0 ? 1.0 / x : x;  // y = +-1
        if (hy == 0x40000000) return x * x;                 // y = 2
        if (hy == 0x3FE00000 && hx >= 0)
            return std::sqrt(x);  // exactly rounded everywhere  // y = 0.5, x >= +0
    }

    double ax = Abs(x);
    if (lx == 0 && (ix == 0x7FF00000 || ix == 0 || ix == 0x3FF00000)) {  // x = +-0, +-inf, -1
        double z = ax;
        if (hy < 0) z = 1.0 / z;
        if (hx < 0) {
            if (((ix - 0x3FF00000) | yIsInt) == 0) {
                z = (z - z) / (z - z);  // (-1)^non-integer is NaN
            } else if (yIsInt == 1) {
                z = -z;
            }
        }
        return z;
    }

    if (hx < 0 && yIsInt == 0) return (x - x) / (x - x);  // negative^non-integer
    double sign = (hx < 0 && yIsInt == 1) ? -1.0 : 1.0;

    // log2(|x|) as t1 + t2, t1 with its low word cleared.
    double t1, t2;
    if (iy > 0x41E00000) {      // |y| > 2^31
        if (iy > 0x43F00000) {  // |y| > 2^64: over- or underflows
            if (ix <= 0x3FEFFFFF) return hy < 0 ? kHuge * kHuge : kTiny * kTiny;
            if (ix >= 0x3FF00000) return hy > 0 ? kHuge * kHuge : kTiny * kTiny;
        }
        if (ix < 0x3FEFFFFF) return hy < 0 ? sign * kHuge * kHuge : sign * kTiny * kTiny;
        if (ix > 0x3FF00000) return hy > 0 ? sign * kHuge * kHuge : sign * kTiny * kTiny;
        // |1 - x| <= 2^-20: log(x) by x - x^2/2 + x^3/3 - x^4/4.
        double t = ax - 1.0;
        double w = (t * t) * (0.5 - t * (0.3333333333333333333333 - t * 0.25));
        double u = kIvln2H * t;
        double v = t * kIvln2L - w * kIvln2;
        t1 = WithLow(u + v, 0);
        t2 = v - (t1 - u);
    } else {
        int n = 0;
        if (ix < 0x00100000) {  // subnormal x
            ax *= kTwo53;
            n -= 53;
            ix = High(ax);
        }
        n += (ix >> 20) - 0x3FF;
        int32_t j = ix & 0x000FFFFF;
        // Normalize the mantissa to [sqrt(1/2)... sqrt(3)) around 1 or 1.5.
        ix = j | 0x3FF00000;
        int k;
        if (j <= 0x3988E) {  // < sqrt(3/2)
            k = 0;
        } else if (j < 0xBB67A) {  // < sqrt(3)
            k = 1;
        } else {
            k = 0;
            n += 1;
            ix -= 0x00100000;
        }
        ax = WithHigh(ax, (uint32_t)ix);

        // ss = s_h + s_l = (x - 1) / (x + 1) or (x - 1.5) / (x + 1.5).
        double u = ax - kBp[k];
        double v = 1.0 / (ax + kBp[k]);
        double ss = u * v;
        double sH = WithLow(ss, 0);
        double tH = FromWords((uint32_t)(((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18)), 0);
        double tL = ax - (tH - kBp[k]);
        double sL = v * ((u - sH * tH) - sH * tL);
        // log(ax)
        double s2 = ss * ss;
        double r = s2 * s2 * (kL1 + s2 * (kL2 + s2 * (kL3 + s2 * (kL4 + s2 * (kL5 + s2 * kL6)))));
        r += sL * (sH + ss);
        s2 = sH * sH;
        tH = WithLow(3.0 + s2 + r, 0);
        tL = r - ((tH - 3.0) - s2);
        // u + v = ss * (1 + ...)
        u = sH * tH;
        v = sL * tH + tL * ss;
        // 2/(3 log 2) * (ss + ...)
        double pH = WithLow(u + v, 0);
        double pL = v - (pH - u);
        double zH = kCpH * pH;
        double zL = kCpL * pH + pL * kCp + kDpL[k];
        // log2(ax) = n + dp_h + z_h + z_l
        double t = (double)n;
        t1 = WithLow(((zH + zL) + kDpH[k]) + t, 0);
        t2 = zL - (((t1 - t) - kDpH[k]) - zH);
    }

    // y * log2(x) = pH + pL, with y split in two.
    double y1 = WithLow(y, 0);
    double pL = (y - y1) * t1 + y * t2;
    double pH = y1 * t1;
    double z = pL + pH;
    int32_t j = High(z);
    uint32_t i = Low(z);
    if (j >= 0x40900000) {  // z >= 1024
        if ((((uint32_t)j - 0x40900000u) | i) != 0) return sign * kHuge * kHuge;
        if (pL + kOvt > z - pH) return sign * kHuge * kHuge;
    } else if ((j & 0x7FFFFFFF) >= 0x4090CC00) {  // z <= -1075
        if ((((uint32_t)j - 0xC090CC00u) | i) != 0) return sign * kTiny * kTiny;
        if (pL <= z - pH) return sign * kTiny * kTiny;
    }

    // 2^(pH + pL): split off the nearest integer n when |z| > 1/2.
    int32_t iz = j & 0x7FFFFFFF;
    int k = (iz >> 20) - 0x3FF;
    int n = 0;
    if (iz > 0x3FE00000) {
        n = j + (0x00100000 >> (k + 1));
        k = ((n & 0x7FFFFFFF) >> 20) - 0x3FF;
        double t = FromWords((uint32_t)(n & ~(0x000FFFFF >> k)), 0);
        n = ((n & 0x000FFFFF) | 0x00100000) >> (20 - k);
        if (j < 0) n = -n;
        pH -= t;
    }
    double t = WithLow(pL + pH, 0);
    double u = t * kLg2H;
    double v = (pL - (t - pH)) * kLg2 + t * kLg2L;
    z = u + v;
    double w = v - (z - u);
    t = z * z;
    t1 = z - t * (kP1 + t * (kP2 + t * (kP3 + t * (kP4 + t * kP5))));
    double r = (z * t1) / (t1 - 2.0) - (w + z * w);
    z = 1.0 - (r - z);
    int32_t hz = High(z) + (int32_t)((uint32_t)n << 20);
    if ((hz >> 20) <= 0) {
        z = ScaleByPowerOfTwo(z, n);  // subnormal result
    } else {
        z = WithHigh(z, (uint32_t)hz);
    }
    return sign * z;
}
