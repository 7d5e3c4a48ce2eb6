// The --set table: values of every kind, bad values, unknown names, and the
// JSON view of the record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings_options.h"

namespace {

// Checks the text options that change a settings record, and the JSON written from one. Each
// option test walks a table of strings, giving every row a fresh record from Defaults so that no
// row depends on an earlier one. Accepted rows are judged by reading the field back, refused rows
// by the error text and by the record staying byte for byte the same. The JSON test applies one
// awkward path, then searches the output for keys and exact values.
FilterSettings Defaults() {
    // The braces clear the record first, so a field that SetDefaultSettings does not write still
    // has a known value.
    FilterSettings s{};
    SetDefaultSettings(&s);
    return s;
}

TEST(SettingsOptions, GoodValuesLandInTheirFields) {
    struct Case {
        const char* option;
        // Lambdas without captures convert to a plain function pointer, so a check in the table
        // can use nothing but the record it is given.
        bool (*check)(const FilterSettings&);
    };
    // Several rows sit on the edge of a type: -32768 is the lowest 16-bit value and 4294967295 the
    // highest unsigned 32-bit one. The path rows show that an empty value is allowed for text,
    // that spaces are kept, and that only the first equals sign splits name from value, so
    // environmentPath=x=y stores x=y.
    const Case cases[] = {
        {"radius=25", [](const FilterSettings& s) { return s.radius == 25; }},
        {"height=-100", [](const FilterSettings& s) { return s.height == -100; }},
        {"textureAmount=+7", [](const FilterSettings& s) { return s.textureAmount == 7; }},
        {"scriptAmount=-32768", [](const FilterSettings& s) { return s.scriptAmount == -32768; }},
        {"showDialog=4294967295", [](const FilterSettings& s) { return s.showDialog == 4294967295u; }},
        {"dragMoved=255", [](const FilterSettings& s) { return s.dragMoved == 255; }},
        {"light1Color=65280,32768,0",
         [](const FilterSettings& s) {
             return s.light1Color[0] == 65280 && s.light1Color[1] == 32768 && s.light1Color[2] == 0;
         }},
        {"tarnishColor=0,0,65535", [](const FilterSettings& s) { return s.tarnishColor[2] == 65535; }},
        {"light1Direction=0.3,-0.5,0.8",
         [](const FilterSettings& s) {
             // Exact comparison works only if the parser rounds the text to the same float as the
             // compiler does for the literal.
             return s.light1Direction[0] == 0.3f && s.light1Direction[1] == -0.5f &&
                    s.light1Direction[2] == 0.8f;
         }},
        {"mousePoint=-4,9",
         [](const FilterSettings& s) { return s.mousePoint.v == -4 && s.mousePoint.h == 9; }},
        {"texturePath=/tmp/a b.png",
         [](const FilterSettings& s) { return strcmp(s.texturePath, "/tmp/a b.png") == 0; }},
        {"pictureFolder=", [](const FilterSettings& s) { return s.pictureFolder[0] == '\0'; }},
        {"environmentPath=x=y",
         [](const FilterSettings& s) { return strcmp(s.environmentPath, "x=y") == 0; }},
    };
    for (const Case& c : cases) {
        FilterSettings s = Defaults();
        std::string error;
        EXPECT_TRUE(ApplyRawSettingOption(&s, c.option, &error)) << c.option << ": " << error;
        EXPECT_TRUE(c.check(s)) << c.option;
    }
}

TEST(SettingsOptions, BadOptionsAreRefusedWithWhatIsAccepted) {
    struct Case {
        // A std::string rather than a pointer, because the last row builds its 260-character path
        // at run time.
        std::string option;
        const char* expectedInError;
    };
    // The numeric rows go one past a limit, such as 2147483648 for a signed 32-bit field and 256
    // for a byte. Others are forms that the C library's number parsers would let through: a
    // leading space, the 1 of 1.5, and nan. Names are case-sensitive, and an empty name counts as
    // an unknown one.
    const Case cases[] = {
        {"radius", "NAME=VALUE"},
        {"noSuchField=1", "accepted names"},
        {"Radius=1", "accepted names"},
        {"=1", "accepted names"},
        {"radius=", "an integer"},
        {"radius=1.5", "an integer"},
        {"radius=ten", "an integer"},
        {"radius= 3", "an integer"},
        {"radius=2147483648", "an integer"},
        {"dragMoved=256", "0..255"},
        {"dragMoved=-1", "0..255"},
        {"scriptAmount=40000", "-32768..32767"},
        {"showDialog=-1", "0..4294967295"},
        {"light1Color=1,2", "channels"},
        {"light1Color=1,2,3,4", "channels"},
        {"light1Color=1,2,65536", "channels"},
        {"light1Color=1,,3", "channels"},
        {"light1Direction=0.3,-0.5", "x,y,z"},
        {"light1Direction=0.3,nan,0.8", "x,y,z"},
        {"light1Direction=0.3,a,0.8", "x,y,z"},
        {"mousePoint=1", "vertical,horizontal"},
        {"environmentCanvas=1", "handle"},
        {"texturePath=" + std::string(260, 'a'), "260"},
    };
    for (const Case& c : cases) {
        FilterSettings s = Defaults();
        const FilterSettings before = s;
        std::string error;
        EXPECT_FALSE(ApplyRawSettingOption(&s, c.option, &error)) << c.option;
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << c.option << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        // Comparing the whole record also catches a partial write, such as the first two channels
        // of 1,2,65536 being stored before the third is refused.
        EXPECT_EQ(memcmp(&s, &before, sizeof s), 0) << c.option << " changed the record";
    }
}

TEST(SettingsOptions, JsonHasEveryFieldNameOnceWithItsValue) {
    FilterSettings s = Defaults();
    std::string error;
    // The stored path is C:\pics\"a".png, which holds both characters that JSON must escape. A
    // failure stops the test, since a value checked below depends on it.
    ASSERT_TRUE(ApplyRawSettingOption(&s, "texturePath=C:\\pics\\\"a\".png", &error));
    const std::string json = SettingsAsJson(s);
    ASSERT_EQ(json.front(), '{');
    // The text ends with a newline, so the closing brace is the last character but one.
    ASSERT_EQ(json[json.size() - 2], '}');
    const char* keys[] = {
        "showDialog",    "scriptAmount", "light1Direction",   "light2Direction", "radius",
        "height",        "shape",        "blendMode",         "light1Color",     "tarnishColor",
        "light1Azimuth", "light2Lift",   "environmentCanvas", "texturePath",     "environmentPath",
        "pictureFolder", "mousePoint"};
    for (const char* key : keys) {
        // The opening quote and the colon keep a key from matching inside a longer name or a path
        // value.
        std::string quoted = std::string("\"") + key + "\": ";
        size_t at = json.find(quoted);
        EXPECT_NE(at, std::string::npos) << key;
        // If the key was missing, at + 1 wraps round to 0 and the search simply fails again, so no
        // false duplicate is reported.
        EXPECT_EQ(json.find(quoted, at + 1), std::string::npos) << key << " twice";
    }
    // Every accepted name is a key.
    std::string names = SettingOptionNames();
    size_t start = 0;
    while (start < names.size()) {
        size_t comma = names.find(", ", start);
        std::string name =
            names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        EXPECT_NE(json.find("\"" + name + "\": "), std::string::npos) << name;
        // Steps over the comma and space: in "ab, cd" the first comma is at 2 and the next name
        // starts at 4. The last name has no comma, and adding 2 to npos would wrap to 1 and loop
        // forever, so start goes to the end instead.
        start = comma == std::string::npos ? names.size() : comma + 2;
    }
    // The trailing comma makes each number match in full, so 10 cannot pass as the start of 100.
    // Floats appear with nine significant digits, enough to restore the same float, which is why
    // 0.8f reads 0.800000012. The pictureFolder row has a newline instead of a comma because it
    // must be the last entry.
    const char* values[] = {"\"radius\": 10,",
                            "\"height\": 60,",
                            "\"shape\": 4,",
                            "\"blendMode\": 1,",
                            "\"light1Color\": [65535, 65535, 65535],",
                            "\"tarnishColor\": [18944, 41984, 35072],",
                            "\"light1Direction\": [-0.424264073, -0.424264073, 0.800000012],",
                            "\"texturePath\": \"C:\\\\pics\\\\\\\"a\\\".png\",",
                            "\"pictureFolder\": \"\"\n"};
    for (const char* value : values) EXPECT_NE(json.find(value), std::string::npos) << value << "\n" << json;
}

}  // namespace
