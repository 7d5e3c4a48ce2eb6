// What a run keeps after its dialog: confirmed, it caches the settings and
// remembers the picture paths; cancelled, it ends with -128 and leaves both
// as they were.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dialog/main_dialog.h"
#include "persistence/settings_file.h"
#include "platform/remembered_store.h"
#include "run_fixture.h"

namespace {

// The marker keeps a missing value distinct from one stored as an empty string.
std::string Stored(const char* name) {
    char value[260] = {0};
    return ReadStoredValue(name, value, sizeof value) ? value : "(absent)";
}

bool CacheExists() {
    FILE* f = fopen(CachedSettingsPath(), "rb");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

// Both cases start from the same old paths and differ only in the dialog's answer, so any
// difference in the store or the cache comes from that answer.
TEST(DialogOutcome, CancelKeepsRememberedPicturesAndCacheConfirmWritesThem) {
    struct Case {
        int16 answer;
        int16 result;
        const char* chromeFile;
        const char* textureFile;
        bool cached;
    } cases[] = {
        {userCanceledErr, userCanceledErr, "/old/chrome.bmp", "/old/grain.bmp", false},
        {noErr, noErr, "/new/chrome.bmp", "/new/grain.bmp", true},
    };
    for (const Case& c : cases) {
        // The store is switched off and on, the old paths are set again and the cache file is
        // removed, so that the confirmed case inherits nothing from the cancelled one. Removing a
        // file that does not exist merely fails, which is fine here.
        UsePrivateStore(false);
        UsePrivateStore(true);
        SetPrivateStoreValue("ChromeFile", "/old/chrome.bmp");
        SetPrivateStoreValue("TextureFile", "/old/grain.bmp");
        remove(CachedSettingsPath());

        testhost::RunFixture fx;
        fx.UseSettings(1);
        // The new paths go straight into the run's settings, as if chosen in the dialog. They
        // differ from the stored ones, so a write shows.
        snprintf(fx.Settings()->environmentPath, kPathFieldSize, "%s", "/new/chrome.bmp");
        snprintf(fx.Settings()->texturePath, kPathFieldSize, "%s", "/new/grain.bmp");
        HostOptions options;
        options.runParametersSelector = true;
        options.playInfo = plugInDialogDisplay;
        // The answer outlives this call, so it must be set before the run and is put back to noErr
        // straight after it.
        SetPortableDialogAnswer(c.answer);
        HostImage image = testhost::MakeImage(10, 6, 3);
        EXPECT_EQ(RunHostFilter(fx.session, image, options, nullptr), c.result);
        SetPortableDialogAnswer(noErr);
        EXPECT_EQ(Stored("ChromeFile"), c.chromeFile);
        EXPECT_EQ(Stored("TextureFile"), c.textureFile);
        EXPECT_EQ(CacheExists(), c.cached);
        // Cancelling leaves the run early, and it must still give back every host buffer.
        EXPECT_EQ(HostBuffersInUse(fx.session), 0);
    }
    UsePrivateStore(false);
    remove(CachedSettingsPath());
}

}  // namespace
