// Settings files: the version-31 layout, reading every version, absent items,
// tarnish conversion, reference blocks, picture names, damaged files, the
// cached settings location and the Save and Load buttons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog/message_dialogs.h"
#include "dialog/settings_loading.h"
#include "persistence/mac_roman.h"
#include "persistence/settings_file.h"
#include "persistence/settings_internal.h"
#include "platform/file_choosers.h"
#include "platform/remembered_store.h"
#include "texture_fixture.h"

namespace {

namespace fs = std::filesystem;

typedef std::vector<uint8> Bytes;

// Appends four bytes, highest first, whatever the byte order of the machine: 31 becomes 00 00 00
// 1F and -42 becomes FF FF FF D6. Shifting the unsigned copy keeps negative values well defined.
void Number(Bytes& b, int32 v) {
    const uint32 u = (uint32)v;
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8)(u >> shift));
}

// The length does not count the closing zero, so "Gold.BMP" takes 4 + 8 + 1 = 13 bytes.
void Name(Bytes& b, const std::string& name) {
    Number(b, (int32)name.size());
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
}

// The inverse of Number. There is no range check: offset + 4 must not exceed the size of b.
int32 NumberAt(const Bytes& b, size_t offset) {
    return (int32)(((uint32)b[offset] << 24) | ((uint32)b[offset + 1] << 16) | ((uint32)b[offset + 2] << 8) |
                   b[offset + 3]);
}

// A file that cannot be opened gives an empty vector, which the size checks of the tests then
// catch.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Opening the stream this way empties an existing file first, unlike WriteSettingsFile, which
// leaves the bytes beyond its own output in place.
void WriteAll(const fs::path& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)b.data(), (std::streamsize)b.size());
}

// The message parameters as the FILE_NOT_FOUND dialog would show them, when
// the message dialogs can report them.
std::string MessageParameters() {
    // The two placeholders are replaced in place by the current message parameters, hence the
    // buffer far larger than the pattern. After a failed search for gold.bmp the result is
    // "environment|gold.bmp".
    char text[700] = "^0|^1";
    ReplacePlaceholders(text, sizeof(text));
    return text;
}

// A settings file of any version with the items of the format in order;
// items the version does not have are left out. Reference blocks and names
// are given whole.
struct FileItems {
    // Below 50, so the conversion of older tarnish values leaves it as it is and one expected
    // value serves for the versions that hold it.
    int32 tarnish = 20;
    // Four zero bytes are a length of 0, an empty reference block.
    Bytes environmentBlock = Bytes(4, 0);
    Bytes textureBlock = Bytes(4, 0);
    int32 characterSet = 1;
    std::string environmentName;
    std::string textureName;
    // Must be 13 in tests that want the texture name to be looked up.
    int32 texturePreset = 6;
};

Bytes MakeFile(int32 version, const FileItems& it) {
    // Many items hold the number of the version that brought them, so a wrong value read back
    // points to the item it came from. With empty blocks and names, a version 15 file is 4 + 13 *
    // 4 + 3 * 4 = 68 bytes long and a version 31 file 202.
    Bytes b;
    Number(b, version);
    const int32 first[13] = {1, 2, 3, 40, 5, 60, 70, 1, 90, 91, it.texturePreset, 12, 1};
    for (int32 v : first) Number(b, v);
    // Directions are stored as hundredths: -42 reads back as -0.42.
    for (int32 v : {-42, 42, 80}) Number(b, v);
    if (version >= 16) Number(b, 16);
    if (version >= 18) {
        for (int32 v : {10, 20, 30}) Number(b, v);
    }
    if (version >= 19) {
        // The first color value does not fit 16 bits; a reader that keeps the low half gets 1.
        for (int32 v : {0x10001, 2, 3, 4, 5, 6}) Number(b, v);
        Number(b, 19);
    }
    if (version >= 20) Number(b, 20);
    if (version >= 21) {
        Number(b, 21);
        Number(b, 121);
    }
    if (version >= 22) Number(b, 22);
    if (version >= 23) {
        for (int32 v : {7, 8, 9}) Number(b, v);
        Number(b, it.tarnish);
    }
    // This pair stands before the version 25 items in the file, so the two blocks must not be
    // swapped into number order. It repeats the texture width and height of version 21, and the
    // later pair wins.
    if (version >= 26) {
        Number(b, 26);
        Number(b, 126);
    }
    if (version >= 25) {
        b.insert(b.end(), it.environmentBlock.begin(), it.environmentBlock.end());
        b.insert(b.end(), it.textureBlock.begin(), it.textureBlock.end());
        Number(b, 2);
        Number(b, 3);
    }
    if (version >= 27) Number(b, 27);
    if (version >= 28) {
        Number(b, 1);
        Number(b, 28);
    }
    if (version >= 29) {
        Number(b, 29);
        Number(b, -129);
    }
    // Version 30 adds no item of its own, so files of versions 29 and 30 differ just in their
    // first number.
    if (version >= 31) {
        Number(b, it.characterSet);
        Name(b, it.environmentName);
        Name(b, it.textureName);
    }
    return b;
}

// A block of the given length whose name field (byte 51) holds name.
Bytes ReferenceBlock(int32 length, const std::string& name) {
    Bytes b;
    Number(b, length);
    // The filler lets a test recognize bytes copied from the block. The length counts the body
    // without its own four bytes, and 51 plus the length of the name must not exceed it, as the
    // copy below is unchecked.
    Bytes body((size_t)length, 0xAB);
    for (size_t i = 0; i < name.size(); ++i) body[51 + i] = (uint8)name[i];
    if (51 + name.size() < body.size()) body[51 + name.size()] = 0;
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The integer fields a settings file carries.
std::vector<int32*> IntegerFields(FilterSettings& s) {
    // The order matters: Version31Layout numbers the fields from 100 along this list and expects
    // those numbers at fixed offsets. The pointers lead into s and are valid as long as that
    // record lives.
    return {&s.texturePattern,
            &s.textureCoarseness,
            &s.textureRoughness,
            &s.textureAmount,
            &s.shape,
            &s.reflection,
            &s.height,
            &s.confirmFlag,
            &s.gloss,
            &s.glare,
            &s.texturePreset,
            &s.radius,
            &s.autoPreview,
            &s.iriColors,
            &s.glassiness,
            &s.caustic,
            &s.textureWidth,
            &s.textureHeight,
            &s.iridescence,
            &s.tarnish,
            &s.spareChoice,
            &s.environmentTurns,
            &s.blendMode,
            &s.causticGrey,
            &s.textureScale,
            &s.textureOffsetX,
            &s.textureOffsetY};
}

struct SettingsFileTest : ::testing::Test {
    fs::path folder;
    TextureFixture f;
    void SetUp() override {
        // mkdtemp writes the finished name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/lustrata_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        UsePrivateStore(true);
        // Reading settings first takes the picture folder from the store again, so the store must
        // name the test folder too; the field set below would not survive on its own.
        SetPrivateStoreValue("EnviroPath", (folder.string() + "/").c_str());
        snprintf(f.settings.pictureFolder, kPathFieldSize, "%s/", folder.c_str());
        // Answers are queued outside the fixture, so leftovers of an earlier test could otherwise
        // answer a chooser here.
        ClearChooserAnswers();
    }
    void TearDown() override {
        UsePrivateStore(false);
        fs::remove_all(folder);
    }
    std::string PathOf(const char* name) { return (folder / name).string(); }
    void Read(const Bytes& b, bool loadPictures) {
        ReadSettingsMemory(f.g, b.data(), b.size(), loadPictures);
    }
    // A record whose every looked-at field holds a value no file sets.
    void FillSentinels() {
        // The values differ from what MakeFile writes and from the fallback values for missing
        // items, so a field still holding one was left alone by the reader.
        FilterSettings& s = f.settings;
        for (int32* p : IntegerFields(s)) {
            *p = 7777;
        }
        for (int k = 0; k < 3; ++k) {
            s.light1Direction[k] = s.light2Direction[k] = 9.5f;
            s.light1Color[k] = s.light2Color[k] = s.tarnishColor[k] = 4321;
        }
    }
};

TEST_F(SettingsFileTest, Version31Layout) {
    FilterSettings& s = f.settings;
    int32 n = 100;
    for (int32* p : IntegerFields(s)) {
        *p = n++;
    }
    // The stored hundredths are cut toward zero: -0.4243 gives -42, 0.999 gives 99 and -0.019
    // gives -1.
    s.light1Direction[0] = -0.4243f;
    s.light1Direction[1] = 0.5f;
    s.light1Direction[2] = 0.999f;
    s.light2Direction[0] = 0.01f;  // just below 0.01, but what 1 reads as: 1
    s.light2Direction[1] = -0.019f;
    s.light2Direction[2] = 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Above 32767 on purpose: the colors must be written as unsigned values, 65535 and not -1.
        s.light1Color[k] = (uint16)(65535 - k);
        s.light2Color[k] = (uint16)(1000 + k);
        s.tarnishColor[k] = (uint16)(40000 + k);
    }
    snprintf(s.environmentPath, kPathFieldSize, "C:\\Pics\\environments and textures\\Gold.BMP");
    snprintf(s.texturePath, kPathFieldSize, "D:\\t\\Wood7.bmp");
    const std::string path = PathOf("layout.q9q");
    WriteSettingsFile(f.g, path.c_str());
    const Bytes b = ReadAll(path);
    // 202 bytes hold the fixed items, two empty blocks and two empty names; the lengths of
    // "Gold.BMP" and "Wood7.bmp" are added to that.
    ASSERT_EQ(b.size(), 202u + 8 + 9);
    // Texture width and height, 116 and 117, occur twice, at 116 and 144, because the file repeats
    // them for newer versions. The zeros at 152 and 156 are the empty reference blocks, 188 is the
    // character set, and 192 and 205 are the name lengths.
    const struct {
        size_t offset;
        int32 value;
    } expected[] = {
        {0, 31},     {4, 100},    {8, 101},    {12, 102},  {16, 103},    {20, 104},    {24, 105},
        {28, 106},   {32, 107},   {36, 108},   {40, 109},  {44, 110},    {48, 111},    {52, 112},
        {56, -42},   {60, 50},    {64, 99},    {68, 113},  {72, 1},      {76, -1},     {80, 100},
        {84, 65535}, {88, 65534}, {92, 65533}, {96, 1000}, {100, 1001},  {104, 1002},  {108, 114},
        {112, 115},  {116, 116},  {120, 117},  {124, 118}, {128, 40000}, {132, 40001}, {136, 40002},
        {140, 119},  {144, 116},  {148, 117},  {152, 0},   {156, 0},     {160, 120},   {164, 121},
        {168, 122},  {172, 123},  {176, 124},  {180, 125}, {184, 126},   {188, 1},     {192, 8},
        {205, 9},
    };
    for (const auto& e : expected) EXPECT_EQ(NumberAt(b, e.offset), e.value) << "offset " << e.offset;
    EXPECT_EQ(std::string((const char*)&b[196], 8), "Gold.BMP");
    EXPECT_EQ(b[204], 0);
    EXPECT_EQ(std::string((const char*)&b[209], 9), "Wood7.bmp");
    EXPECT_EQ(b[218], 0);

    // Read back into a default record: every item comes back.
    TextureFixture back;
    ReadSettingsFile(back.g, path.c_str(), false);
    const FilterSettings& r = back.settings;
    EXPECT_EQ(r.texturePattern, 100);
    EXPECT_EQ(r.autoPreview, 112);
    EXPECT_EQ(r.textureOffsetY, 126);
    EXPECT_EQ(r.tarnish, 119);
    EXPECT_EQ(r.light1Color[0], 65535);
    EXPECT_EQ(r.tarnishColor[2], 40002);
    // Dividing in double and then narrowing gives the same float as the reader, so an exact
    // comparison is possible.
    EXPECT_EQ(r.light1Direction[0], (float)(-42 / 100.0));
    EXPECT_EQ(r.light2Direction[1], (float)(-1 / 100.0));
    EXPECT_FLOAT_EQ(r.light1Direction[0], -0.42f);
}

TEST_F(SettingsFileTest, PictureNamesFromPaths) {
    // The name is what follows the last separator of either kind. A path without one gives an
    // empty name, not the whole text, and so does a path that ends in a separator.
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\Pics\\Gold.BMP", "Gold.BMP"},
                 {"Gold.BMP", ""},
                 {"", ""},
                 {"C:\\dir\\", ""},
                 {"/home/u/sky.bmp", "sky.bmp"}};
    for (const auto& c : cases) {
        char name[kPathFieldSize];
        PictureNameFromPath(c.path, name);
        EXPECT_STREQ(name, c.name) << c.path;
    }
    // Everything up to the last slash, backslash or colon is dropped, ASCII letters are made lower
    // case and ".bmp" is added unless the name already ends in it. So "C:Env.bmp" gives "env.bmp",
    // ".." gives "...bmp", and bytes above 127 such as C9 stay as they are.
    const struct {
        const char* name;
        const char* prepared;
    } prepared[] = {{"Gold.BMP", "gold.bmp"},
                    {"x", "x.bmp"},
                    {"A.bmp.bmp", "a.bmp.bmp"},
                    {"PIC.Bmp", "pic.bmp"},
                    {"\xC9T\xC9.BMP", "\xC9t\xC9.bmp"},
                    {"../../x/Gold.bmp", "gold.bmp"},
                    {"..\\..\\Secrets\\Env", "env.bmp"},
                    {"C:Env.bmp", "env.bmp"},
                    {"C:\\a/b.BMP", "b.bmp"},
                    {"..", "...bmp"}};
    for (const auto& c : prepared) {
        char out[300];
        ASSERT_TRUE(PreparePictureName(c.name, out, sizeof(out)));
        EXPECT_STREQ(out, c.prepared);
    }
}

TEST_F(SettingsFileTest, Version15SetsExactlyItsItems) {
    FillSentinels();
    FilterSettings expected;
    // Copied as raw bytes because the comparison at the end is a memcmp over the whole record,
    // where padding counts as well.
    memcpy(&expected, &f.settings, sizeof(expected));
    FileItems items;
    items.texturePreset = 11;
    Bytes b = MakeFile(15, items);
    Number(b, 555);  // beyond the items of version 15: never read
    Read(b, true);
    const int32 first[13] = {1, 2, 3, 40, 5, 60, 70, 1, 90, 91, 11, 12, 1};
    int32* fields[13] = {&expected.texturePattern,
                         &expected.textureCoarseness,
                         &expected.textureRoughness,
                         &expected.textureAmount,
                         &expected.shape,
                         &expected.reflection,
                         &expected.height,
                         &expected.confirmFlag,
                         &expected.gloss,
                         &expected.glare,
                         &expected.texturePreset,
                         &expected.radius,
                         &expected.autoPreview};
    for (int i = 0; i < 13; ++i) *fields[i] = first[i];
    expected.light1Direction[0] = (float)(-42 / 100.0);
    expected.light1Direction[1] = (float)(42 / 100.0);
    expected.light1Direction[2] = (float)(80 / 100.0);
    // Items that version 15 lacks fall into two groups: those listed here are set to fixed values,
    // while the others, such as iriColors and the second light, keep what the record held.
    expected.iridescence = 0;
    expected.tarnish = 0;
    expected.spareChoice = 1;
    expected.environmentTurns = 0;
    expected.blendMode = 1;
    expected.causticGrey = 0;
    expected.textureScale = 55;
    expected.textureOffsetX = 0;
    expected.textureOffsetY = 0;
    // This covers the picture folder too. It is read again from the store, and SetUp gave both
    // places the same text.
    EXPECT_EQ(memcmp(&expected, &f.settings, sizeof(expected)), 0);
    EXPECT_EQ(f.settings.iriColors, 7777);
    EXPECT_EQ(f.settings.light2Direction[0], 9.5f);
}

TEST_F(SettingsFileTest, EveryVersionReadsItsItems) {
    for (int32 version : {15, 16, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 40}) {
        // The record is used again for each version, so the sentinels must be put back or values
        // of the previous file would pass for kept ones.
        FillSentinels();
        Read(MakeFile(version > 31 ? 31 : version, FileItems()), false);
        const FilterSettings& s = f.settings;
        EXPECT_EQ(s.iriColors, version >= 16 ? 16 : 7777) << version;
        EXPECT_EQ(s.light2Direction[2], version >= 18 ? (float)(30 / 100.0) : 9.5f) << version;
        EXPECT_EQ(s.light1Color[0], version >= 19 ? 1 : 4321) << version;  // low 16 bits of 0x10001
        EXPECT_EQ(s.glassiness, version >= 19 ? 19 : 7777) << version;
        EXPECT_EQ(s.caustic, version >= 20 ? 20 : 7777) << version;
        // Files from version 26 on hold both pairs, 21 and 121 and then 26 and 126; the later pair
        // must win.
        EXPECT_EQ(s.textureWidth, version >= 26 ? 26 : (version >= 21 ? 21 : 7777)) << version;
        EXPECT_EQ(s.textureHeight, version >= 26 ? 126 : (version >= 21 ? 121 : 7777)) << version;
        EXPECT_EQ(s.iridescence, version >= 22 ? 22 : 0) << version;
        EXPECT_EQ(s.tarnishColor[1], version >= 23 ? 8 : 4321) << version;
        EXPECT_EQ(s.tarnish, version >= 23 ? 20 : 0) << version;
        EXPECT_EQ(s.spareChoice, version >= 25 ? 2 : 1) << version;
        EXPECT_EQ(s.environmentTurns, version >= 25 ? 3 : 0) << version;
        EXPECT_EQ(s.blendMode, version >= 27 ? 27 : 1) << version;
        EXPECT_EQ(s.causticGrey, version >= 28 ? 1 : 0) << version;
        EXPECT_EQ(s.textureScale, version >= 28 ? 28 : 55) << version;
        EXPECT_EQ(s.textureOffsetX, version >= 29 ? 29 : 0) << version;
        EXPECT_EQ(s.textureOffsetY, version >= 29 ? -129 : 0) << version;
    }
}

TEST_F(SettingsFileTest, OldTarnishScale) {
    // Up to version 28, a stored value above 50 has its excess quartered in whole numbers: 90
    // gives 50 + 40 / 4 = 60, 100 gives 50 + 50 / 4 = 62, and 51 gives 50. Values up to 50 stay,
    // and version 29 onward is taken unchanged. Version 22 has no tarnish item, so the result is
    // 0.
    const struct {
        int32 version, stored, loaded;
    } cases[] = {{28, 90, 60}, {29, 90, 90}, {28, 51, 50}, {23, 100, 62},
                 {28, 50, 50}, {31, 90, 90}, {22, 90, 0}};
    for (const auto& c : cases) {
        FileItems items;
        items.tarnish = c.stored;
        Read(MakeFile(c.version, items), false);
        EXPECT_EQ(f.settings.tarnish, c.loaded) << c.version << " " << c.stored;
    }
}

TEST_F(SettingsFileTest, DirectionsAreHundredths) {
    f.settings.light1Direction[0] = -0.4243f;
    const std::string path = PathOf("dir.q9q");
    WriteSettingsFile(f.g, path.c_str());
    EXPECT_EQ(NumberAt(ReadAll(path), 56), -42);
    // Cleared so that the value checked below must come from the file.
    f.settings.light1Direction[0] = 0;
    ReadSettingsFile(f.g, path.c_str(), false);
    EXPECT_EQ(f.settings.light1Direction[0], (float)(-0.42));
}

// A direction read as k/100 writes back as k, so that confirming the dialog
// without a change leaves the lights where they are.
TEST_F(SettingsFileTest, DirectionsRoundTripUnchanged) {
    const std::string path = PathOf("round.q9q");
    // Three numbers for each light. The four bytes at 68 between the groups belong to iriColors
    // and must not be overwritten.
    const size_t kDirectionOffsets[6] = {56, 60, 64, 72, 76, 80};
    WriteSettingsFile(f.g, path.c_str());
    Bytes written = ReadAll(path);
    // Most hundredths have no exact float. The float nearest 0.01 lies slightly below it, so
    // cutting a hundred times that value to a whole number would give 0 instead of 1, and a light
    // would drift with each save.
    for (int32 k = -100; k <= 100; ++k) {
        for (size_t offset : kDirectionOffsets) {
            Bytes b;
            Number(b, k);
            std::copy(b.begin(), b.end(), written.begin() + (std::ptrdiff_t)offset);
        }
        WriteAll(path, written);
        ReadSettingsFile(f.g, path.c_str(), false);
        WriteSettingsFile(f.g, path.c_str());
        const Bytes again = ReadAll(path);
        for (size_t offset : kDirectionOffsets) EXPECT_EQ(NumberAt(again, offset), k) << "offset " << offset;
    }
}

TEST_F(SettingsFileTest, ReferenceBlocksAndTheirNames) {
    FileItems items;
    items.environmentBlock = ReferenceBlock(100, "Sky\xA5.BMP");  // Mac OS Roman bullet
    items.textureBlock = ReferenceBlock(83, "Short");             // too short to hold a name
    items.texturePreset = 13;
    // Version 27 has no name items, so the names must come from the blocks.
    Read(MakeFile(27, items), true);
    ASSERT_NE(f.settings.environmentReference, 0);
    EXPECT_EQ(ReferenceBlockLength(f.settings.environmentReference), 100);
    // The held bytes start after the length, so the first one is filler.
    EXPECT_EQ(ReferenceBlockBytes(f.settings.environmentReference)[0], 0xAB);
    EXPECT_EQ(ReferenceBlockLength(f.settings.textureReference), 83);
    // The bullet, A5 in Mac OS Roman, has become 95, its Windows code, and the rest is in lower
    // case. The message still names the environment because the short texture block gives no name
    // to search for, even with preset 13.
    EXPECT_EQ(MessageParameters(), "environment|sky\x95.bmp");

    // An empty block leaves the held one; names still come from it.
    const intptr_t held = f.settings.environmentReference;
    FileItems empty;
    Read(MakeFile(30, empty), false);
    EXPECT_EQ(f.settings.environmentReference, held);

    // A block longer than the rest of the file is not taken.
    FileItems longBlock;
    longBlock.environmentBlock = Bytes();
    // The length alone is written, with no such body behind it; the bytes that follow belong to
    // the next items.
    Number(longBlock.environmentBlock, 1 << 30);
    Read(MakeFile(31, longBlock), false);
    EXPECT_EQ(f.settings.environmentReference, held);
}

TEST_F(SettingsFileTest, MacRomanNames) {
    char name[] = "a\xA0\xA5Z\x01\xD9";
    MacRomanNameToWindows(name);
    EXPECT_STREQ(name, "a\x86\x95Z\x01\xD9");  // 217 has no Windows code: unchanged
    // Several Windows codes can share one Mac code, so a round trip need not return w. It must
    // return a code no higher than w with the same Mac code, which makes it the lowest of the
    // group.
    for (int w = 128; w < 256; ++w) {
        const uint8 mac = WindowsToMacRoman((uint8)w);
        char one[2] = {(char)mac, 0};
        MacRomanNameToWindows(one);
        EXPECT_LE((uint8)one[0], w) << w;
        EXPECT_EQ(WindowsToMacRoman((uint8)one[0]), mac) << w;
    }
}

TEST_F(SettingsFileTest, StoredNameIsLookedUpInLowerCase) {
    snprintf(f.settings.environmentPath, kPathFieldSize, "C:\\Pics\\environments and textures\\Gold.BMP");
    const std::string path = PathOf("gold.q9q");
    WriteSettingsFile(f.g, path.c_str());
    const Bytes b = ReadAll(path);
    // The file keeps the letter case of the path; lower case is applied when the name is read and
    // looked up.
    EXPECT_EQ(std::string((const char*)&b[196], 8), "Gold.BMP");
    ReadSettingsFile(f.g, path.c_str(), true);
    // gold.bmp is not in the folder: the environment stays as it was.
    EXPECT_STREQ(f.settings.environmentPath, "C:\\Pics\\environments and textures\\Gold.BMP");
    EXPECT_EQ(MessageParameters(), "environment|gold.bmp");
}

// Picture names are file names in the pictures folder: a name that climbs
// out of it (six steps up, then a folder of secrets) opens nothing outside,
// and finds the picture of that file name inside; a plain name loads.
TEST_F(SettingsFileTest, PictureNamesStayInThePicturesFolder) {
    const fs::path pictures = folder / "pictures";
    const fs::path secrets = folder / "secrets";
    fs::create_directories(pictures);
    fs::create_directories(secrets);
    const fs::path data = LUSTRATA_TEST_DATA "/pictures";
    fs::copy_file(data / "studio.bmp", secrets / "env.bmp");
    fs::copy_file(data / "weave.bmp", secrets / "tex.bmp");
    fs::copy_file(data / "studio.bmp", pictures / "plain.bmp");
    // Points the store at the inner folder, because reading replaces the folder that SetUp put
    // into the record.
    SetPrivateStoreValue("EnviroPath", (pictures.string() + "/").c_str());
    f.settings.environmentCanvas = (intptr_t)NewCanvas(256, 256);
    f.settings.textureCanvas = (intptr_t)NewCanvas(256, 256);

    // The secrets path is absolute and begins with a slash, so it joins directly onto the six
    // steps up.
    const std::string up = "../../../../../.." + secrets.string() + "/";
    std::string upBack = up;
    for (char& c : upBack) c = c == '/' ? '\\' : c;
    const struct {
        std::string environment, texture, message;
    } cases[] = {
        {up + "env.bmp", "plain.bmp", "environment|env.bmp"},
        {"plain.bmp", up + "tex.bmp", "texture|tex.bmp"},
        {upBack + "env.bmp", "plain.bmp", "environment|env.bmp"},
        {"plain.bmp", upBack + "tex.bmp", "texture|tex.bmp"},
        {"C:" + secrets.string() + "/env.bmp", "plain.bmp", "environment|env.bmp"},
    };
    for (const auto& c : cases) {
        FileItems items;
        items.environmentName = c.environment;
        items.textureName = c.texture;
        // Preset 13 makes the reader use the texture name as well, so each case tries both
        // pictures.
        items.texturePreset = 13;
        f.settings.environmentPath[0] = f.settings.texturePath[0] = '\0';
        // Reset for each case, so that a message left by the previous one cannot satisfy the
        // check.
        SetMessageParameters("none", "none", "", "");
        Read(MakeFile(31, items), true);
        EXPECT_EQ(MessageParameters(), c.message) << c.environment << " " << c.texture;
        const std::string loaded = (pictures / "plain.bmp").string();
        // The first letter of the message tells which picture was not found; other is the path of
        // the one with the plain name, which must have loaded. The reference binds to a temporary
        // string, which lives until the end of the loop body.
        const std::string& other = c.message[0] == 'e' ? f.settings.texturePath : f.settings.environmentPath;
        EXPECT_EQ(other, loaded);
        EXPECT_STREQ(c.message[0] == 'e' ? f.settings.environmentPath : f.settings.texturePath, "");
    }

    // The same file name inside the folder is what such a name finds.
    fs::copy_file(data / "studio.bmp", pictures / "env.bmp");
    FileItems inside;
    // The preset stays 6 here and the texture has no name, so this read concerns the environment
    // picture alone.
    inside.environmentName = up + "env.bmp";
    Read(MakeFile(31, inside), true);
    EXPECT_EQ(std::string(f.settings.environmentPath), (pictures / "env.bmp").string());
    DeleteCanvas(CanvasFromHandle(f.settings.environmentCanvas));
}

TEST_F(SettingsFileTest, CachedSettingsAndEmptyNamesLoadNoPictures) {
    FileItems items;
    items.environmentName = "Gold.BMP";
    items.textureName = "Wood.bmp";
    items.texturePreset = 13;
    // Marker values: a lookup that fails would replace them, so finding them afterwards means no
    // picture was reported missing.
    SetMessageParameters("none", "none", "", "");
    Read(MakeFile(31, items), false);
    EXPECT_EQ(f.settings.texturePreset, 13);
    EXPECT_STREQ(f.settings.environmentPath, "");
    EXPECT_EQ(MessageParameters(), "none|none");

    FileItems unnamed;
    Read(MakeFile(31, unnamed), true);
    EXPECT_EQ(MessageParameters(), "none|none");

    // With a preset other than 13 the texture name is read but not used.
    FileItems textureOnly;
    textureOnly.textureName = "Wood.bmp";
    Read(MakeFile(31, textureOnly), true);
    EXPECT_EQ(MessageParameters(), "none|none");
}

TEST_F(SettingsFileTest, SavingOverALongerFileKeepsItsTail) {
    const std::string path = PathOf("long.q9q");
    WriteAll(path, Bytes(1000, 0xEE));
    f.settings.radius = 77;
    f.settings.blendMode = 9;
    WriteSettingsFile(f.g, path.c_str());
    const Bytes b = ReadAll(path);
    ASSERT_EQ(b.size(), 1000u);
    EXPECT_EQ(NumberAt(b, 0), 31);
    // The settings have empty picture paths, so 202 bytes are written over the start and the
    // remaining 798 stay. The reader takes the items in order and is not disturbed by what follows
    // them.
    for (size_t i = 202; i < b.size(); ++i) ASSERT_EQ(b[i], 0xEE) << i;
    TextureFixture back;
    ReadSettingsFile(back.g, path.c_str(), false);
    EXPECT_EQ(back.settings.radius, 77);
    EXPECT_EQ(back.settings.blendMode, 9);
    EXPECT_EQ(back.settings.textureOffsetY, 0);
}

TEST_F(SettingsFileTest, NameItems) {
    // At most 259 characters are kept, but a longer name is still consumed whole so that the next
    // item is found. An item is complete when its text and closing zero are present: {5, 6} is,
    // {5, 5} lacks the zero. Negative lengths and the largest int, where adding one for the zero
    // would overflow, count as incomplete.
    const struct {
        int32 length;
        size_t bytesPresent;
        size_t kept;
        bool complete;
    } cases[] = {{0, 1, 0, true},          {5, 6, 5, true},       {259, 260, 259, true},
                 {260, 261, 259, true},    {300, 301, 259, true}, {5, 5, 0, false},
                 {5, 3, 0, false},         {-1, 10, 0, false},    {300, 299, 0, false},
                 {2147483647, 8, 0, false}};
    for (const auto& c : cases) {
        Bytes b;
        Number(b, c.length);
        for (size_t i = 0; i < c.bytesPresent; ++i)
            b.push_back(i + 1 == c.bytesPresent && c.complete ? 0 : 'a');
        Number(b, 4242);
        // Cuts off the number just added, so the data ends inside the name.
        if (!c.complete) b.resize(4 + c.bytesPresent);
        SettingsSource src = MemorySource(b.data(), b.size());
        char name[kPathFieldSize];
        // The filler leaves no stray zero behind, so strlen shows whether the reader closed the
        // text itself.
        memset(name, 'z', sizeof(name));
        name[0] = '\0';
        ReadNameItem(&src, name);
        EXPECT_EQ(strlen(name), c.kept) << c.length;
        int32 next = 0;
        // After an incomplete name, later reads must fail too. With length -1 ten more bytes are
        // present, yet no number may be taken from them.
        EXPECT_EQ(ReadSourceNumber(&src, &next), c.complete) << c.length;
        if (c.complete) {
            EXPECT_EQ(next, 4242) << c.length;
        }
    }
}

// Every prefix of a file reads safely: the items it holds are stored, those
// after its end keep the record's values.
TEST_F(SettingsFileTest, FilesThatEndEarly) {
    FileItems items;
    items.environmentBlock = ReferenceBlock(90, "Env");
    // Longer than a path field, so the prefixes also end within the part of a name that is
    // consumed but not kept.
    items.environmentName = std::string(300, 'n');
    items.textureName = "t";
    const Bytes full = MakeFile(31, items);
    for (size_t length = 0; length <= full.size(); ++length) {
        // A fresh record for each length, so that items read from one prefix cannot hide a gap in
        // the next.
        TextureFixture r;
        FilterSettings before;
        memcpy(&before, &r.settings, sizeof(before));
        ReadSettingsMemory(r.g, full.data(), length, true);
        if (length < 4) {
            // Only the folder changes: it is re-read from the store first.
            memcpy(before.pictureFolder, r.settings.pictureFolder, kPathFieldSize);
            EXPECT_EQ(memcmp(&before, &r.settings, sizeof(before)), 0) << length;
        }
        // 4 bytes of version and 13 * 4 bytes of integers make 56, so 60 bytes end right after the
        // first direction value. The second one keeps what the record held before.
        if (length == 60) {
            EXPECT_EQ(r.settings.autoPreview, 1);
            EXPECT_EQ(r.settings.light1Direction[0], (float)(-0.42));
            EXPECT_EQ(r.settings.light1Direction[1], before.light1Direction[1]);
            EXPECT_EQ(r.settings.iridescence, 100);  // present in version 31, missing here: kept
            EXPECT_EQ(r.settings.textureScale, 55);
        }
        if (length == full.size()) {
            EXPECT_EQ(r.settings.textureOffsetY, -129);
        }
    }
}

TEST_F(SettingsFileTest, UnopenableFilesChangeNothing) {
    FilterSettings before;
    memcpy(&before, &f.settings, sizeof(before));
    ReadSettingsFile(f.g, PathOf("absent.q9q").c_str(), true);
    WriteSettingsFile(f.g, PathOf("no/such/folder.q9q").c_str());
    EXPECT_EQ(memcmp(&before, &f.settings, sizeof(before)), 0);
    // Writing does not create missing folders.
    EXPECT_FALSE(fs::exists(PathOf("no")));
}

TEST_F(SettingsFileTest, ReadingRegeneratesTheTexture) {
    f.MakeCanvasAndBuffers();
    // The file holds 1 as its texture pattern. Finding 0 afterwards shows that preset 1 was
    // applied over the stored value, even though pictures were not to be loaded.
    FileItems items;
    items.texturePreset = 1;
    Read(MakeFile(31, items), false);
    EXPECT_EQ(f.Grey(5, 5), 192);
    EXPECT_EQ(f.settings.texturePattern, 0);
}

TEST_F(SettingsFileTest, CachedSettingsLocation) {
    const char* oldCache = getenv("XDG_CACHE_HOME");
    // Copied at once, because setenv may invalidate the text that getenv returned. Below, oldCache
    // serves just to tell whether the variable was set.
    const std::string saveCache = oldCache ? oldCache : "";
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    const std::string cached = CachedSettingsPath();
    EXPECT_EQ(cached, (folder / "cache" / "lustrata" / "Lustrata cached settings").string());
    f.settings.gloss = 33;
    WriteSettingsFile(f.g, cached.c_str());
    // WriteSettingsFile makes no folders, so those on the way to this file must have been made
    // when the path was asked for.
    EXPECT_TRUE(fs::exists(cached));
    TextureFixture back;
    ReadSettingsFile(back.g, CachedSettingsPath(), false);
    EXPECT_EQ(back.settings.gloss, 33);

    // A relative cache folder is ignored, and the location falls back to .cache under HOME.
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    const char* home = getenv("HOME");
    if (home != nullptr) {
        EXPECT_EQ(std::string(CachedSettingsPath()),
                  std::string(home) + "/.cache/lustrata/Lustrata cached settings");
    }
    if (oldCache) {
        setenv("XDG_CACHE_HOME", saveCache.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

TEST_F(SettingsFileTest, SaveAndLoadButtons) {
    const std::string path = PathOf("preset.q9q");
    // With no answer queued, the chooser acts as if the user had cancelled.
    SavePreset(f.g);  // cancelled: nothing written
    EXPECT_FALSE(fs::exists(path));
    f.settings.height = -33;
    QueueChooserAnswer(path.c_str());
    SavePreset(f.g);
    ASSERT_TRUE(fs::exists(path));
    // A second record with its own defaults, so that -33 can reach it through the file alone.
    TextureFixture other;
    LoadPreset(other.g);  // cancelled
    EXPECT_EQ(other.settings.height, 60);
    QueueChooserAnswer(path.c_str());
    LoadPreset(other.g);
    EXPECT_EQ(other.settings.height, -33);
}

}  // namespace
