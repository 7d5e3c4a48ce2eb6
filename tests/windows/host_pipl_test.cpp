// The PiPL resource of the built module, as a host reads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "plugin_loader.h"

namespace {

class HostPipl : public ::testing::Test {
   protected:
    // Runs for each test. The system counts loads of the same module, so each successful load here
    // needs its own FreeLibrary in TearDown.
    void SetUp() override {
        const char* path = getenv("LUSTRATA_MODULE");
        module = LoadLibraryA(path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH);
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(ReadPipl(module, &properties));
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, so the module may still be null.
        if (module != nullptr) FreeLibrary(module);
    }
    // Returns a value, so it cannot use the fatal ASSERT macros. A missing key is recorded as a
    // failure and gives an empty vector, which the callers' size checks and the two readers below
    // can take.
    std::vector<uint8> Data(uint32 key) {
        const PiplProperty* property = FindPiplProperty(properties, key);
        EXPECT_NE(property, nullptr) << std::hex << key;
        return property != nullptr ? property->data : std::vector<uint8>();
    }
    // Reads the first four bytes, lowest first, and ignores the rest. The bytes 00 00 04 00 give 4
    // << 16. Fewer than four bytes give 0 instead of a read past the end.
    static uint32 U32(const std::vector<uint8>& d) {
        return d.size() < 4 ? 0 : (uint32)d[0] | (uint32)d[1] << 8 | (uint32)d[2] << 16 | (uint32)d[3] << 24;
    }
    // The first byte is the length and the text follows it. Padding after the text is ignored:
    // "Tarnwick" is a length of 8 and 8 letters, 9 bytes stored as 12. A length that reaches past
    // the data gives a text that matches no expected name.
    static std::string Pascal(const std::vector<uint8>& d) {
        if (d.empty() || d[0] + 1u > d.size()) return "<malformed>";
        return std::string(d.begin() + 1, d.begin() + 1 + d[0]);
    }

    HMODULE module = nullptr;
    std::vector<PiplProperty> properties;
};

TEST_F(HostPipl, HasSevenPropertiesOfTheHostVendor) {
    ASSERT_EQ(properties.size(), 7u);
    for (const PiplProperty& property : properties) {
        EXPECT_EQ(property.vendor, PI_FOURCC('8', 'B', 'I', 'M'));
        EXPECT_EQ(property.id, 0);
    }
}

TEST_F(HostPipl, IsAFilterNamedAndFiled) {
    std::vector<uint8> kind = Data(PI_FOURCC('k', 'i', 'n', 'd'));
    ASSERT_EQ(kind.size(), 4u);
    EXPECT_EQ(U32(kind), PI_FOURCC('8', 'B', 'F', 'M'));
    EXPECT_EQ(Pascal(Data(PI_FOURCC('n', 'a', 'm', 'e'))), "Lustrata...");
    EXPECT_EQ(Pascal(Data(PI_FOURCC('c', 'a', 't', 'g'))), "Tarnwick");
    std::vector<uint8> version = Data(PI_FOURCC('v', 'e', 'r', 's'));
    ASSERT_EQ(version.size(), 4u);
    // The upper 16 bits hold 4 and the lower 16 bits hold 0.
    EXPECT_EQ(U32(version), (4u << 16) | 0u);
}

TEST_F(HostPipl, NamesTheEntryPointForThisArchitectureOnly) {
    std::vector<uint8> entry = Data(OwnEntryPointKey());
    // Ten letters and the closing zero make 11 bytes, padded to 12.
    ASSERT_EQ(entry.size(), 12u);
    EXPECT_STREQ((const char*)entry.data(), "ENTRYPOINT");
    // The key for the pointer size this test was not built with; the resource must not carry it.
    uint32 other = sizeof(void*) == 8 ? PI_FOURCC('w', 'x', '8', '6') : PI_FOURCC('8', '6', '6', '4');
    EXPECT_EQ(FindPiplProperty(properties, other), nullptr);
}

TEST_F(HostPipl, TakesGreyscaleAndRgbImages) {
    std::vector<uint8> mode = Data(PI_FOURCC('m', 'o', 'd', 'e'));
    ASSERT_GE(mode.size(), 2u);
    // Stored low byte first, so the flags 0x5000 appear as 00 50. Bytes after these two are
    // padding, which is why the size is only checked to be at least 2.
    EXPECT_EQ((uint16)(mode[0] | mode[1] << 8), 0x4000 | 0x1000);
}

TEST_F(HostPipl, FiltersFlatImagesSelectionsAndProtectedLayers) {
    std::vector<uint8> cases = Data(PI_FOURCC('f', 'i', 'c', 'i'));
    const uint8 expected[7][4] = {
        {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0},  // flat, flat with selection, floating
        {0, 0, 0, 0}, {0, 0, 0, 0},                // editable transparency
        {1, 1, 0, 0}, {1, 1, 0, 0},                // protected transparency
    };
    // Seven cases of four bytes make 28. The size is asserted first so that memcmp stays inside
    // both arrays.
    ASSERT_EQ(cases.size(), sizeof expected);
    EXPECT_EQ(memcmp(cases.data(), expected, sizeof expected), 0);
}

// Walks the resource's bytes as the strictest hosts do, by the stored
// lengths: every length is its data padded to four bytes with zeros, and
// the header, the properties and their lengths make up the resource exactly.
TEST_F(HostPipl, StoredLengthsIncludeZeroPaddingAndFillTheResource) {
    struct Expected {
        uint32 key;
        uint32 dataBytes;    // the value itself
        uint32 storedBytes;  // its stored length
    };
    // The order counts here: each entry is compared with the property at that position in the
    // resource, whereas FindPiplProperty would accept them in any order.
    const Expected expected[] = {
        {PI_FOURCC('k', 'i', 'n', 'd'), 4, 4},
        {PI_FOURCC('n', 'a', 'm', 'e'), 12, 12},
        {PI_FOURCC('c', 'a', 't', 'g'), 9, 12},
        {PI_FOURCC('v', 'e', 'r', 's'), 4, 4},
        {OwnEntryPointKey(), 11, 12},
        {PI_FOURCC('m', 'o', 'd', 'e'), 2, 4},
        {PI_FOURCC('f', 'i', 'c', 'i'), 28, 28},
    };
    std::vector<uint8> bytes;
    // Works on the raw bytes, so the layout is checked without relying on the way ParsePipl steps
    // through it.
    ASSERT_TRUE(ReadPiplBytes(module, &bytes));
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);
    // The count lies after two bytes of version and four more bytes, so it starts at 6 and the
    // first property at 10.
    const uint32 count = U32(std::vector<uint8>(bytes.begin() + 6, bytes.begin() + 10));
    ASSERT_EQ(count, 7u);
    size_t at = 10;
    for (const Expected& e : expected) {
        // Must come before the vector below is built, because iterators past the end would be
        // undefined behaviour.
        ASSERT_LE(at + 16, bytes.size());
        std::vector<uint8> header(bytes.begin() + at, bytes.begin() + at + 16);
        // U32 looks at four bytes only, so passing the rest of the header from byte 4 gives the
        // key, and from byte 12 the length.
        EXPECT_EQ(U32(std::vector<uint8>(header.begin() + 4, header.end())), e.key) << "at byte " << at;
        const uint32 length = U32(std::vector<uint8>(header.begin() + 12, header.end()));
        EXPECT_EQ(length % 4, 0u) << std::hex << e.key;
        EXPECT_EQ(length, e.storedBytes) << std::hex << e.key;
        at += 16;
        ASSERT_LE(at + length, bytes.size());
        // For catg, with 9 bytes of data stored as 12, this checks bytes 9, 10 and 11.
        for (uint32 k = e.dataBytes; k < length; ++k) EXPECT_EQ(bytes[at + k], 0) << std::hex << e.key;
        at += length;
    }
    EXPECT_EQ(at, bytes.size()) << "the properties do not fill the resource";
    // 10 bytes of header, 112 for seven property headers and 76 of padded data make 198.
    EXPECT_EQ(bytes.size(), 10u + 7 * 16 + 4 + 12 + 12 + 4 + 12 + 4 + 28);
}

// A resource whose stored lengths or count do not add up is refused.
TEST(PiplReader, RefusesResourcesWhoseLengthsDoNotAddUp) {
    // Builds one property. Codes are stored as little-endian numbers, so their letters appear
    // reversed: 8BIM as MIB8, mode as edom. The length is given separately from the data, so that
    // a case can store one that does not fit.
    auto property = [](const char* key, std::vector<uint8> data, uint32 length) {
        std::vector<uint8> out = {
            'M', 'I', 'B', '8', (uint8)key[3], (uint8)key[2], (uint8)key[1], (uint8)key[0], 0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) out.push_back((uint8)(length >> (8 * k)));
        out.insert(out.end(), data.begin(), data.end());
        return out;
    };
    // The count is also given separately, so it can disagree with the properties that follow.
    auto resource = [](uint32 count, std::vector<std::vector<uint8>> properties) {
        std::vector<uint8> out = {1, 0, 0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) out.push_back((uint8)(count >> (8 * k)));
        for (const std::vector<uint8>& p : properties) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<uint8> mode = property("mode", {0x00, 0x50, 0, 0}, 4);
    const std::vector<uint8> catg = property("catg", {4, 'T', 'a', 'r', 'n', 0, 0, 0}, 8);
    const std::vector<uint8> modeUnpadded = property("mode", {0x00, 0x50, 0, 0}, 2);
    const std::vector<uint8> catgUnpadded = property("catg", {4, 'T', 'a', 'r', 'n', 0, 0, 0}, 5);
    // 10 bytes of header, 16 + 8 for catg and 16 + 4 for mode: 54 bytes.
    const std::vector<uint8> whole = resource(2, {catg, mode});
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
        bool accepted;
        size_t properties;
    };
    // How the refusals come about with the 54-byte resource: a count of 3 finds no bytes left for
    // a third header; a count of 1 stops at 34, short of the end; cutting two bytes leaves 2 where
    // mode's length says 4. Unpadded lengths of 5 and 2 fail because they are not multiples of
    // four.
    const Case cases[] = {
        {"padded lengths", whole, true, 2},
        {"no properties", resource(0, {}), true, 0},
        {"unpadded lengths", resource(2, {catgUnpadded, modeUnpadded}), false, 0},
        {"unpadded last length", resource(2, {catg, modeUnpadded}), false, 0},
        {"count too high", resource(3, {catg, mode}), false, 0},
        {"count too low", resource(1, {catg, mode}), false, 0},
        {"truncated", std::vector<uint8>(whole.begin(), whole.end() - 2), false, 0},
        {"trailing bytes",
         [&] {
             std::vector<uint8> b = whole;
             // Four bytes keep the size a multiple of four beyond the header, so only the rule
             // that the properties must end exactly at the end can refuse this.
             b.insert(b.end(), 4, 0);
             return b;
         }(),
         false, 0},
        {"wrong version",
         [&] {
             std::vector<uint8> b = whole;
             b[0] = 2;
             return b;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        std::vector<PiplProperty> properties;
        EXPECT_EQ(ParsePipl(c.bytes.data(), c.bytes.size(), &properties), c.accepted) << c.what;
        // A refusal must leave the list empty, even when earlier properties were read without
        // trouble.
        EXPECT_EQ(properties.size(), c.properties) << c.what;
    }
}

}  // namespace
