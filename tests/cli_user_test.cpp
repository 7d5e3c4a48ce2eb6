// The command line as a user meets it: the checked settings and their
// list, the reproducible default seed, batches of good and bad files,
// presets that keep their pictures, and the normalized height map.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

#include <stb/stb_image.h>

namespace {

class CliUserTest : public CliTest {
   protected:
    void Ok(const std::string& args) { ASSERT_EQ(Run(args), 0) << args << ": " << stderr_; }
    std::string Bytes(const std::string& name) { return ReadText(Path(name)); }
    bool Exists(const std::string& name) const {
        struct stat st;
        return stat(Path(name).c_str(), &st) == 0;
    }
    // The number after "KEY": in the JSON line of a setting.
    static long JsonNumber(const std::string& line, const std::string& key) {
        const size_t at = line.find("\"" + key + "\": ");
        if (at == std::string::npos) return -99999;
        return strtol(line.c_str() + at + key.size() + 4, nullptr, 10);
    }
};

// The range each of the dialog's controls produces, and the record's default.
struct Range {
    const char* name;
    long min, max, defaultValue;
};
const Range kDialogRanges[] = {
    {"shape", 1, 13, 4},           {"radius", 2, 100, 10},
    {"height", -100, 100, 60},     {"gloss", 0, 100, 50},
    {"glare", 0, 100, 50},         {"reflection", 0, 100, 0},
    {"glassiness", 0, 100, 0},     {"caustic", 0, 100, 50},
    {"causticGrey", 0, 1, 0},      {"iridescence", 0, 100, 100},
    {"iriColors", 0, 100, 0},      {"tarnish", 0, 100, 0},
    {"texturePreset", 1, 13, 6},   {"textureAmount", -100, 100, 50},
    {"textureScale", 0, 100, 55},  {"blendMode", 1, 12, 1},
    {"textureOffsetX", 0, 255, 0}, {"textureOffsetY", 0, 255, 0},
    {"environmentTurns", 0, 3, 0},
};

TEST_F(CliUserTest, SettingsListGivesEveryRangeAndDefaultAndSetChecksThem) {
    Ok("settings --json");
    const std::string json = stdout_;
    WritePicture("in.png", 6, 5, 3, false);
    for (const Range& r : kDialogRanges) {
        const size_t at = json.find("{\"name\": \"" + std::string(r.name) + "\"");
        ASSERT_NE(at, std::string::npos) << r.name;
        const std::string line = json.substr(at, json.find('\n', at) - at);
        EXPECT_EQ(JsonNumber(line, "min"), r.min) << r.name;
        EXPECT_EQ(JsonNumber(line, "max"), r.max) << r.name;
        EXPECT_EQ(JsonNumber(line, "default"), r.defaultValue) << r.name;
        const std::string range = std::to_string(r.min) + ".." + std::to_string(r.max);
        for (long v : {r.min, r.max})
            Ok("preset write ok.q9q --set " + std::string(r.name) + "=" + std::to_string(v));
        for (long v : {r.min - 1, r.max + 1}) {
            EXPECT_EQ(Run("render in.png out.png --set " + std::string(r.name) + "=" + std::to_string(v)), 2);
            EXPECT_NE(stderr_.find(range), std::string::npos) << r.name << ": " << stderr_;
        }
    }
    // Choices carry their names; internal state is not offered.
    EXPECT_NE(json.find("\"9\": \"multiply\""), std::string::npos);
    EXPECT_NE(json.find("\"13\": \"wave\""), std::string::npos);
    for (const char* internal :
         {"trackedControl", "mousePoint", "previewMode", "light1Azimuth", "showDialog"})
        EXPECT_EQ(json.find("\"" + std::string(internal) + "\""), std::string::npos) << internal;
    Ok("settings");
    EXPECT_NE(stdout_.find("radius            2..100"), std::string::npos) << stdout_;
}

TEST_F(CliUserTest, SetErrorsNameWhatIsAccepted) {
    WritePicture("in.png", 6, 5, 3, false);
    struct Case {
        const char* args;
        const char* expectedInError;
    };
    const Case cases[] = {
        {"--set shape=99", "1..13"},
        {"--set reflection=500", "0..100"},
        {"--set radius=-5", "2..100"},
        {"--set blendMode=13", "1..12"},
        {"--set blendMode=glow", "multiply"},
        {"--set radius=big", "2..100"},
        {"--set light1Direction=0.9,0.9,0.5", "x*x + y*y <= 1"},
        {"--set light1Color=70000,0,0", "0..65535"},
        {"--set trackedControl=1", "--set-raw"},
        {"--set mousePoint=1,2", "internal"},
        {"--set nothing=1", "accepted names"},
        {"--set-raw nothing=1", "accepted names"},
        {"--look nothing", "lustrata looks"},
        {"--seed soon", "'clock'"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Run(std::string("render in.png out.png ") + c.args), 0) << c.args;
        EXPECT_NE(stderr_.find(c.expectedInError), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_FALSE(Exists("out.png")) << c.args;
    }
    // Names and numbers give the same blend; the expert switch takes any field.
    Ok("render in.png a.png --quiet --set blendMode=multiply");
    Ok("render in.png b.png --quiet --set blendMode=9");
    EXPECT_EQ(Bytes("a.png"), Bytes("b.png"));
    Ok("render in.png c.png --quiet --set-raw reflection=500 --set-raw shape=99");
}

TEST_F(CliUserTest, RendersRepeatByDefault) {
    WritePicture("in.png", 40, 30, 3, true);
    // A random-walk texture: drawn from the module's clock-seeded generator.
    const std::string look = " --quiet --set texturePreset=2 --set textureAmount=100";
    Ok("render in.png a.png" + look);
    Ok("render in.png b.png" + look);
    Ok("render in.png one.png --seed 1" + look);
    Ok("render in.png two.png --seed 2" + look);
    EXPECT_EQ(Bytes("a.png"), Bytes("b.png"));
    EXPECT_EQ(Bytes("a.png"), Bytes("one.png"));
    EXPECT_NE(Bytes("a.png"), Bytes("two.png"));
    Ok("render in.png clock.png --seed clock" + look);
}

TEST_F(CliUserTest, BatchRendersGoodFilesAsSingleRendersAndCountsBadOnes) {
    WritePicture("a.png", 30, 20, 3, true);
    WritePicture("b.png", 17, 23, 1, false);
    WritePicture("c.png", 25, 25, 3, false);
    WriteBytes(Path("junk.png"), {'n', 'o', 't'});
    mkdir(Path("out").c_str(), 0755);
    const std::string look = " --quiet --set texturePreset=2 --set reflection=40";
    for (const char* name : {"a", "b", "c"})
        Ok(std::string("render ") + name + ".png single-" + name + ".png" + look);
    EXPECT_EQ(
        Run("render a.png junk.png b.png missing.png c.png --output-dir out --name '{stem}-x.png' --jobs 3" +
            look),
        1);
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(Bytes(std::string("out/") + name + "-x.png"), Bytes(std::string("single-") + name + ".png"))
            << name;
    EXPECT_NE(stderr_.find("junk.png: "), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("missing.png: "), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("3 of 5 files rendered, 2 failed"), std::string::npos) << stderr_;
    EXPECT_FALSE(Exists("out/junk-x.png"));
    Ok("render a.png c.png --output-dir out" + look);
    EXPECT_EQ(Bytes("out/a.png"), Bytes("single-a.png"));
    // Usage errors: no folder, a pattern with a folder or an unknown key, a
    // pattern that sends two inputs to one file.
    EXPECT_EQ(Run("render a.png b.png c.png"), 2);
    EXPECT_EQ(Run("render a.png --output-dir out --name 'x/{stem}.png'"), 2);
    EXPECT_EQ(Run("render a.png --output-dir out --name '{size}.png'"), 2);
    EXPECT_EQ(Run("render a.png b.png --output-dir out --name 'same.png'"), 2);
    EXPECT_NE(stderr_.find("same.png"), std::string::npos);
    EXPECT_EQ(Run("render a.png a-out.png --name '{stem}.png'"), 2);
    EXPECT_NE(stderr_.find("--name requires --output-dir"), std::string::npos) << stderr_;
    EXPECT_EQ(Run("render a.png --output-dir out --jobs 0"), 2);
    EXPECT_NE(stderr_.find("--jobs: Value 0 not in range 1 to"), std::string::npos) << stderr_;
    EXPECT_EQ(stderr_.find("0.000000"), std::string::npos) << stderr_;
}

// Whether process pid has its own handler for SIGTERM (SigCgt in
// /proc/PID/status): until then the signal would end it by default.
static bool CatchesTerminate(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// A termination request sent to the batch alone (not to its process group,
// as a service manager or a parent script may) stops its workers too: no
// output appears after the batch has said it was interrupted.
TEST_F(CliUserTest, BatchTerminatedStopsItsWorkers) {
    WritePicture("big.png", 3000, 2000, 3, false);
    mkdir(Path("out").c_str(), 0755);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // its own group, so that the signal below reaches only it
        if (chdir(dir_.c_str()) == 0) {
            execl(LUSTRATA_CLI, LUSTRATA_CLI, "render", "big.png", "--output-dir", "out", "--name",
                  "{stem}.png", "--quiet", nullptr);
        }
        _exit(127);
    }
    // The signal goes once the program handles it (a slow start, as under
    // the sanitizer on a busy machine, must not decide the test), and a
    // little later, while the batch works.
    for (int waited = 0; waited < 3000 && !CatchesTerminate(pid); waited++) usleep(10 * 1000);
    EXPECT_TRUE(CatchesTerminate(pid)) << "the batch never set up its handler";
    usleep(300 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    usleep(200 * 1000);  // time for a stray worker to finish, were there one
    EXPECT_FALSE(Exists("out/big.png"));
    struct stat st;
    ASSERT_EQ(stat(Path("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u) << "the output folder is not empty";
}

TEST_F(CliUserTest, PresetWrittenWithPicturesIsKeptWhole) {
    WritePicture("in.png", 30, 20, 3, true);
    WritePicture("sky.png", 16, 16, 3, false);
    const std::string folder = "environments and textures";
    mkdir(Path(folder).c_str(), 0755);
    mkdir(Path(folder + "/presets").c_str(), 0755);
    const std::string preset = "'" + folder + "/presets/mine.q9q'";
    Ok("preset write " + preset + " --environment sky.png --set reflection=80 --set shape=5");
    // The picture lies in the folder under the name the module looks for.
    EXPECT_TRUE(Exists(folder + "/sky.bmp"));
    Ok("preset show " + preset);
    const std::string shown = stdout_;
    EXPECT_NE(stdout_.find("\"pictures\": {\"environment\": \"sky.bmp\", \"texture\": \"\"}"),
              std::string::npos)
        << stdout_;
    WriteBytes(Path("mine.json"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    // It renders with no --pictures, as the direct settings do.
    Ok("render in.png preset.png --quiet --preset " + preset);
    Ok("render in.png direct.png --quiet --set reflection=80 --set shape=5 --environment '" + folder +
       "/sky.bmp'");
    EXPECT_EQ(Bytes("preset.png"), Bytes("direct.png"));
    // The JSON reads back into the same file.
    // The JSON reads back into a preset that shows the same (the file keeps
    // light directions in hundredths, so its bytes may move by one).
    Ok("preset write '" + folder + "/presets/again.q9q' --from mine.json");
    Ok("preset show '" + folder + "/presets/again.q9q'");
    EXPECT_EQ(stdout_, shown);
    // A different picture of the same name is not overwritten.
    mkdir(Path("other").c_str(), 0755);
    WritePicture("other/sky.png", 8, 8, 3, false);
    EXPECT_EQ(Run("preset write '" + folder + "/presets/x.q9q' --environment other/sky.png"), 1);
    EXPECT_NE(stderr_.find("already exists"), std::string::npos) << stderr_;
    EXPECT_EQ(Run("preset write y.q9q --from missing.json"), 1);

    // A picture name with a quote and a tab is a JSON string that reads back.
    WritePicture("q\"uo\tte.png", 16, 16, 3, false);
    Ok("preset write '" + folder + "/presets/odd.q9q' --environment 'q\"uo\tte.png'");
    Ok("preset show '" + folder + "/presets/odd.q9q'");
    EXPECT_NE(stdout_.find("\"environment\": \"q\\\"uo\\tte.bmp\""), std::string::npos) << stdout_;
    WriteBytes(Path("odd.json"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    Ok("preset write '" + folder + "/presets/odd-again.q9q' --from odd.json");
    EXPECT_EQ(Bytes(folder + "/presets/odd-again.q9q"), Bytes(folder + "/presets/odd.q9q"));
    // Neither a JSON preset nor a picture the preset names is waited on when
    // it is a FIFO.
    mkfifo(Path("fifo.json").c_str(), 0600);
    EXPECT_EQ(Run("preset write z.q9q --from fifo.json"), 1);
    EXPECT_NE(stderr_.find("'fifo.json' is not a regular file"), std::string::npos) << stderr_;
    ASSERT_EQ(unlink(Path(folder + "/sky.bmp").c_str()), 0);
    mkfifo(Path(folder + "/sky.bmp").c_str(), 0600);
    EXPECT_EQ(Run("render in.png fifo.png --quiet --preset " + preset), 1);
    EXPECT_NE(stderr_.find("\"sky.bmp\""), std::string::npos) << stderr_;
    EXPECT_FALSE(Exists("fifo.png"));
}

TEST_F(CliUserTest, ShippedLookPresetsAreTheTableAndRender) {
    // The committed preset files are what the looks table writes today.
    const std::string shipped = std::string(LUSTRATA_TEST_DATA) + "/../../examples/environments and textures";
    ASSERT_EQ(system(("cp -r '" + shipped + "' '" + Path("copy") + "'").c_str()), 0);
    ASSERT_EQ(Run("looks --json"), 0);
    const std::string list = stdout_;
    ASSERT_EQ(system(("cd '" + dir_ + "' && LUSTRATA_LOOKS=copy '" + LUSTRATA_CLI + "' looks --write-presets")
                         .c_str()),
              0);
    WritePicture("in.png", 40, 24, 3, true);
    int looks = 0;
    for (size_t at = list.find("\"name\": \""); at != std::string::npos;
         at = list.find("\"name\": \"", at + 1)) {
        const size_t start = at + 9, end = list.find('"', start);
        const std::string name = list.substr(start, end - start);
        EXPECT_EQ(Bytes("copy/presets/" + name + ".q9q"), ReadText(shipped + "/presets/" + name + ".q9q"))
            << name << ": run `lustrata looks --write-presets` and commit the presets";
        Ok("render in.png " + name + ".png --quiet --look " + name);
        ++looks;
    }
    EXPECT_GE(looks, 12);
}

TEST_F(CliUserTest, NormalizedHeightMapHasTheImageSizeAndWhiteHigh) {
    // A selected square in the middle of an unselected picture.
    Picture p;
    p.width = 40;
    p.height = 30;
    p.planes = 3;
    p.pixels.assign(40 * 30 * 3, 128);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) p.alpha.push_back(x >= 10 && x < 30 && y >= 8 && y < 22 ? 255 : 0);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePicture(p, OutputFormat::Png, &bytes, &error));
    WriteBytes(Path("in.png"), bytes);
    Ok("heightmap in.png raw.png --raw --set radius=4 --set texturePreset=1");
    Ok("heightmap in.png norm.png --normalize --set radius=4 --set texturePreset=1");
    int w = 0, h = 0, n = 0;
    unsigned short* raw = stbi_load_16(Path("raw.png").c_str(), &w, &h, &n, 1);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(h, 32);
    unsigned short* norm = stbi_load_16(Path("norm.png").c_str(), &w, &h, &n, 1);
    ASSERT_NE(norm, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(stbi_is_16_bit(Path("norm.png").c_str()));
    // The raised middle is white, the unselected corner black.
    EXPECT_EQ(norm[15 * 40 + 20], 65535);
    EXPECT_EQ(norm[0], 0);
    EXPECT_LT(raw[16 * 42 + 21], raw[0]);
    stbi_image_free(raw);
    stbi_image_free(norm);
}

}  // namespace
