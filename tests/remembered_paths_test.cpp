// The remembered paths: learning and choosing the picture folder, the
// remembered pictures, and the per-user store file of the portable build.
#include <gtest/gtest.h>

#include "dialog/settings_loading.h"
#include "persistence/remembered_paths.h"
#include "picture_test_support.h"
#include "platform/file_choosers.h"
#include "platform/remembered_store.h"

namespace {

// Every test here works on the private store, so nothing touches the
// user's own remembered paths.
struct PathsFixture : SettingsFixture {
    FilterSettings& s = settings;
    PathsFixture() {
        UsePrivateStore(false);
        UsePrivateStore(true);
        ClearChooserAnswers();
    }
    ~PathsFixture() { UsePrivateStore(false); }
    std::string Stored(const char* name) {
        char value[kPathFieldSize];
        return ReadStoredValue(name, value, sizeof(value)) ? std::string(value) : std::string("<absent>");
    }
};

TEST(RememberedPaths, FolderIsLearnedOnceFromItsExactName) {
    struct Step {
        const char* path;
        const char* folder;  // pictureFolder afterwards
    };
    const Step steps[] = {
        {"C:\\Art\\Environments And Textures\\x.bmp", ""},  // other letter cases teach nothing
        {"C:\\Art\\environments and textures", ""},         // no backslash after the name
        {"", ""},
        {"C:\\Art\\environments and textures\\Presets\\warm.q9q", "C:\\Art\\environments and textures\\"},
        {"D:\\Other\\environments and textures\\cold.q9q", "C:\\Art\\environments and textures\\"},
    };
    PathsFixture f;
    for (const Step& step : steps) {
        LearnPictureFolder(f.g, step.path);
        EXPECT_STREQ(f.s.pictureFolder, step.folder) << step.path;
    }
    EXPECT_EQ(f.Stored("EnviroPath"), "C:\\Art\\environments and textures\\");
}

TEST(RememberedPaths, FolderIsLearnedOnlyWhileEmpty) {
    PathsFixture f;
    strcpy(f.s.pictureFolder, "E:\\Known\\");
    LearnPictureFolder(f.g, "C:\\Art\\environments and textures\\warm.q9q");
    EXPECT_STREQ(f.s.pictureFolder, "E:\\Known\\");
    EXPECT_EQ(f.Stored("EnviroPath"), "<absent>");
}

TEST(RememberedPaths, ChoosingAFolderTakesTheChosenFilesFolder) {
    PathsFixture f;
    strcpy(f.s.pictureFolder, "C:\\Art\\environments and textures\\");
    ChoosePictureFolder(f.g);  // cancelled: nothing changes
    EXPECT_STREQ(f.s.pictureFolder, "C:\\Art\\environments and textures\\");
    QueueChooserAnswer("C:\\Pics\\chrome.bmp");
    ChoosePictureFolder(f.g);
    EXPECT_STREQ(f.s.pictureFolder, "C:\\Pics\\");
    EXPECT_EQ(f.Stored("EnviroPath"), "C:\\Pics\\");
    QueueChooserAnswer("chrome.bmp");  // no backslash: taken whole
    ChoosePictureFolder(f.g);
    EXPECT_STREQ(f.s.pictureFolder, "chrome.bmp");
}

TEST(RememberedPaths, PicturesAndFolderRoundTrip) {
    PathsFixture f;
    strcpy(f.s.environmentPath, "C:\\Pics\\sky.bmp");
    strcpy(f.s.texturePath, "C:\\Pics\\bark.bmp");
    WriteRememberedPictures(f.g);
    char target[kPathFieldSize] = "unchanged";
    EXPECT_TRUE(ReadRememberedPicture(f.g, "ChromeFile", target));
    EXPECT_STREQ(target, "C:\\Pics\\sky.bmp");
    EXPECT_TRUE(ReadRememberedPicture(f.g, "TextureFile", target));
    EXPECT_STREQ(target, "C:\\Pics\\bark.bmp");
    // An absent value leaves the target as it was.
    strcpy(target, "unchanged");
    EXPECT_FALSE(ReadRememberedPicture(f.g, "NoSuchValue", target));
    EXPECT_STREQ(target, "unchanged");
    // The folder is emptied first, then read when present.
    strcpy(f.s.pictureFolder, "stale");
    ReadPictureFolder(f.g);
    EXPECT_STREQ(f.s.pictureFolder, "");
    strcpy(f.s.pictureFolder, "C:\\Art\\");
    WritePictureFolder(f.g);
    f.s.pictureFolder[0] = '\0';
    ReadPictureFolder(f.g);
    EXPECT_STREQ(f.s.pictureFolder, "C:\\Art\\");
}

// Restores an environment variable when the test ends.
struct SavedVariable {
    std::string name;
    bool had;
    std::string value;
    explicit SavedVariable(const char* n) : name(n) {
        const char* v = getenv(n);
        had = v != nullptr;
        if (had) value = v;
    }
    ~SavedVariable() {
        if (had)
            setenv(name.c_str(), value.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(RememberedStore, PortableFileRoundTrips) {
    SavedVariable home("HOME"), config("XDG_CONFIG_HOME");
    UsePrivateStore(false);
    ScratchFolder configFolder, homeFolder;
    // XDG_CONFIG_HOME (a folder that does not exist yet) wins over HOME.
    setenv("XDG_CONFIG_HOME", (configFolder.path + "/config").c_str(), 1);
    setenv("HOME", homeFolder.path.c_str(), 1);

    // A whole path field: the text, its terminator, then leftovers.
    char field[kPathFieldSize];
    memset(field, 'Z', sizeof(field));
    strcpy(field, "C:\\Art\\environments and textures\\");
    WriteStoredValue("EnviroPath", field, sizeof(field), true);
    WriteStoredValue("ChromeFile", "/pictures/sky.bmp", 18, false);
    WriteStoredValue("EnviroPath", "/pictures/", 11, true);  // replaces the first

    char value[kPathFieldSize];
    ASSERT_TRUE(ReadStoredValue("EnviroPath", value, sizeof(value)));
    EXPECT_STREQ(value, "/pictures/");
    ASSERT_TRUE(ReadStoredValue("ChromeFile", value, sizeof(value)));
    EXPECT_STREQ(value, "/pictures/sky.bmp");
    EXPECT_FALSE(ReadStoredValue("TextureFile", value, sizeof(value)));
    EXPECT_FALSE(ReadStoredValue("ChromeFile", value, 10));  // does not fit
    EXPECT_TRUE(std::filesystem::exists(configFolder.path + "/config/lustrata/remembered-paths"));

    // Without XDG_CONFIG_HOME the file lives under ~/.config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_FALSE(ReadStoredValue("ChromeFile", value, sizeof(value)));
    WriteStoredValue("TextureFile", "/pictures/bark.bmp", 19, false);
    ASSERT_TRUE(ReadStoredValue("TextureFile", value, sizeof(value)));
    EXPECT_STREQ(value, "/pictures/bark.bmp");
    EXPECT_TRUE(std::filesystem::exists(homeFolder.path + "/.config/lustrata/remembered-paths"));

    // The private store hides the file while installed.
    UsePrivateStore(true);
    EXPECT_FALSE(ReadStoredValue("TextureFile", value, sizeof(value)));
    SetPrivateStoreValue("TextureFile", "/private/t.bmp");
    ASSERT_TRUE(ReadStoredValue("TextureFile", value, sizeof(value)));
    EXPECT_STREQ(value, "/private/t.bmp");
    UsePrivateStore(false);
    ASSERT_TRUE(ReadStoredValue("TextureFile", value, sizeof(value)));
    EXPECT_STREQ(value, "/pictures/bark.bmp");
}

}  // namespace
