// The PiPL resource of the built module, as a host reads it.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "plugin_loader.h"

namespace {

class HostPipl : public ::testing::Test {
   protected:
    void SetUp() override {
        const char* path = getenv("LUSTRATA_MODULE");
        module = LoadLibraryA(path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH);
        ASSERT_NE(module, nullptr);
        ASSERT_TRUE(ReadPipl(module, &properties));
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }
    std::vector<uint8> Data(uint32 key) {
        const PiplProperty* property = FindPiplProperty(properties, key);
        EXPECT_NE(property, nullptr) << std::hex << key;
        return property != nullptr ? property->data : std::vector<uint8>();
    }
    static uint32 U32(const std::vector<uint8>& d) {
        return d.size() < 4 ? 0 : (uint32)d[0] | (uint32)d[1] << 8 | (uint32)d[2] << 16 | (uint32)d[3] << 24;
    }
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
    EXPECT_EQ(U32(version), (4u << 16) | 0u);
}

TEST_F(HostPipl, NamesTheEntryPointForThisArchitectureOnly) {
    std::vector<uint8> entry = Data(OwnEntryPointKey());
    ASSERT_EQ(entry.size(), 11u);
    EXPECT_STREQ((const char*)entry.data(), "ENTRYPOINT");
    uint32 other = sizeof(void*) == 8 ? PI_FOURCC('w', 'x', '8', '6') : PI_FOURCC('8', '6', '6', '4');
    EXPECT_EQ(FindPiplProperty(properties, other), nullptr);
}

TEST_F(HostPipl, TakesGreyscaleAndRgbImages) {
    std::vector<uint8> mode = Data(PI_FOURCC('m', 'o', 'd', 'e'));
    ASSERT_GE(mode.size(), 2u);
    EXPECT_EQ((uint16)(mode[0] | mode[1] << 8), 0x4000 | 0x1000);
}

TEST_F(HostPipl, FiltersFlatImagesSelectionsAndProtectedLayers) {
    std::vector<uint8> cases = Data(PI_FOURCC('f', 'i', 'c', 'i'));
    const uint8 expected[7][4] = {
        {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0},  // flat, flat with selection, floating
        {0, 0, 0, 0}, {0, 0, 0, 0},                // editable transparency
        {1, 1, 0, 0}, {1, 1, 0, 0},                // protected transparency
    };
    ASSERT_EQ(cases.size(), sizeof expected);
    EXPECT_EQ(memcmp(cases.data(), expected, sizeof expected), 0);
}

}  // namespace
