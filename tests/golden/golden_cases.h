// Golden renders: a table of small images, selections and looks whose
// filtered output is fixed byte for byte. The native suite and the Windows
// test host render the same table through the same host library and compare
// with the same recorded digests, so every build must write the same bytes.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "hostlib/host.h"

struct GoldenCase {
    const char* name;
    int32 width;
    int32 height;
    int32 planes;                       // 1 grey, 3 RGB
    int32 maskKind;                     // see MakeGoldenMask
    uint32 seed;                        // the module's clock
    void (*adjust)(FilterSettings* s);  // the light angles are derived afterwards
    // Pictures the module finds remembered from an earlier run (file names in
    // tests/data/pictures; null: none).
    const char* environmentPicture = nullptr;
    const char* texturePicture = nullptr;
};

const std::vector<GoldenCase>& GoldenCases();

// Source image and selection of a case.
HostImage MakeGoldenImage(const GoldenCase& c);
std::vector<uint8> MakeGoldenMask(const GoldenCase& c);  // empty: no mask

// 64-bit FNV-1a digest of bytes, as 16 hex digits.
std::string DigestHex(const std::vector<uint8>& bytes);

// The recorded digests: name -> digest, from the file at path.
bool ReadGoldenDigests(const char* path, std::vector<std::pair<std::string, std::string>>* out);
bool WriteGoldenDigests(const char* path, const std::vector<std::pair<std::string, std::string>>& digests);
