// Prints the exact-math digests, for comparing a Windows build with the
// native one:
//   x86_64-w64-mingw32-g++ -std=c++20 -O2 -ffp-contract=off -static -Isrc
//       tests/exact_math_digest_main.cpp src/core/exact_math.cpp -o digest64.exe
//   WINEDEBUG=-all wine digest64.exe
// (and the same with i686-w64-mingw32-g++ -msse2 -mfpmath=sse). The values
// must equal the ones recorded in exact_math_test.cpp.
#include <cinttypes>
#include <cstdio>

#include "exact_math_digest.h"

int main() {
    ExactMathDigests d = ComputeExactMathDigests();
    std::printf("sin  0x%016" PRIX64 "\n", d.sin);
    std::printf("cos  0x%016" PRIX64 "\n", d.cos);
    std::printf("atan 0x%016" PRIX64 "\n", d.atan);
    std::printf("pow  0x%016" PRIX64 "\n", d.pow);
    std::printf("trunc 0x%016" PRIX64 "\n", d.truncated);
    return 0;
}
