// A JSON preset's picture names: escapes read as the characters they stand
// for, and a name is only ever its last component, looked up in the
// pictures folders, so that no copy reads a file outside them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

// Writes one preset from a real picture, prints it as JSON, and uses that text as the template for
// a table of altered environment names. Each altered text goes through `preset write --from`: an
// accepted name must give a preset that shows the same JSON as the first, and a refused one must
// exit with 1 and its message. The first write has to come before the loop, because it supplies
// both the template and the sky.bmp that the accepted names resolve to.
class CliPresetJson : public CliTest {
   protected:
    bool Exists(const std::string& name) {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0;
    }
    void WriteText(const std::string& name, const std::string& text) {
        WriteBytes(Path(name), std::vector<uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(CliPresetJson, PictureNamesAreTheirLastComponentAndEscapesReadAsCharacters) {
    const std::string folder = "environments and textures";
    mkdir(Path(folder).c_str(), 0755);
    mkdir(Path(folder + "/presets").c_str(), 0755);
    mkdir(Path("private").c_str(), 0755);
    WritePicture("sky.png", 16, 16, 3, false);
    // The file really exists, at ../private/photo.bmp as seen from the pictures folder, so the
    // refusal below cannot be put down to a missing picture.
    ASSERT_EQ(system(("cp '" + std::string(LUSTRATA_TEST_DATA) + "/pictures/studio.bmp' '" +
                      Path("private/photo.bmp") + "'")
                         .c_str()),
              0);
    ASSERT_EQ(Run("preset write '" + folder + "/presets/sky.q9q' --environment sky.png --set reflection=70"),
              0)
        << stderr_;
    ASSERT_EQ(Run("preset show '" + folder + "/presets/sky.q9q'"), 0) << stderr_;
    const std::string shown = stdout_;
    const std::string quoted = "\"environment\": \"sky.bmp\"";
    const size_t at = shown.find(quoted);
    ASSERT_NE(at, std::string::npos) << shown;
    // Replaces just the quoted pair found at `at`. The name goes in unescaped, so a case must
    // already be spelled as JSON.
    auto withEnvironment = [&](const std::string& json) {
        return shown.substr(0, at) + "\"environment\": \"" + json + "\"" + shown.substr(at + quoted.size());
    };
    struct Case {
        const char* json;  // the environment's name as written in the file
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"\\u0073ky.bmp", true, ""},
        {"pictures/../sky.bmp", true, ""},
        {"C:\\\\Users\\\\me\\\\sky.bmp", true, ""},
        {"../private/photo.bmp", false, "'photo.bmp', which is in no pictures folder"},
        {"/etc/passwd", false, "'passwd', which is in no pictures folder"},
        {"..", false, "\"environment\" names no picture"},
        {"sky\\ud800.bmp", false, "\"pictures\" is not an object of picture names"},
        {"sky\\u0000.bmp", false, "an escape that is no character"},
    };
    for (const Case& c : cases) {
        WriteText("x.json", withEnvironment(c.json));
        const std::string preset = "'" + folder + "/presets/from-json.q9q'";
        const int status = Run("preset write " + preset + " --from x.json");
        if (c.ok) {
            ASSERT_EQ(status, 0) << c.json << ": " << stderr_;
            ASSERT_EQ(Run("preset show " + preset), 0) << stderr_;
            EXPECT_EQ(stdout_, shown) << c.json;
        } else {
            EXPECT_EQ(status, 1) << c.json;
            EXPECT_NE(stderr_.find(c.message), std::string::npos) << c.json << ": " << stderr_;
        }
        // Nothing from outside the pictures folders was copied into them.
        EXPECT_FALSE(Exists(folder + "/photo.bmp")) << c.json;
        EXPECT_FALSE(Exists(folder + "/passwd")) << c.json;
        // Removed so that the next case cannot show a preset left by this one.
        unlink(Path(folder + "/presets/from-json.q9q").c_str());
    }
}

}  // namespace
