// Remembered paths in the registry: a confirmed run writes the picture paths
// and the cached settings; the next run reads them back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dialog_driver.h"
#include "hostlib/host.h"
#include "core/settings.h"
#include "plugin_loader.h"

namespace {

const char kKey[] = "SOFTWARE\\Tarnwick\\Lustrata\\2.08f";

std::string ReadValue(const char* name) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        char buffer[260] = {0};
        DWORD size = sizeof buffer;
        if (RegGetValueA(root, kKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) == ERROR_SUCCESS)
            return buffer;
    }
    return "(absent)";
}

// The stored size of a value in bytes, -1 when it is absent.
long StoredSize(HKEY root, const char* name) {
    DWORD size = 0;
    if (RegGetValueA(root, kKey, name, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return -1;
    return (long)size;
}

void SetValue(HKEY root, const char* name, const char* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)data, size), ERROR_SUCCESS);
    RegCloseKey(key);
}

void DeleteValues() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
        for (const char* name : {"ChromeFile", "TextureFile", "EnviroPath"}) RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

TEST(WineRememberedPaths, ConfirmedRunWritesThemAndTheNextRunReadsThem) {
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    DeleteValues();
    remove("C:\\Windows\\Temp\\Lustrata cached settings");

    FilterSettings settings;
    memset(&settings, 0, sizeof settings);
    SetDefaultSettings(&settings);
    settings.texturePreset = 1;
    snprintf(settings.environmentPath, sizeof settings.environmentPath, "%s", "C:\\Pics\\chrome.bmp");
    snprintf(settings.texturePath, sizeof settings.texturePath, "%s", "C:\\Pics\\grain.bmp");
    HostImage in;
    in.width = 12;
    in.height = 6;
    in.planes = 3;
    in.pixels.assign(12 * 6 * 3, 100);
    HostOptions options;
    HostSession* session = NewHostSession(plugin.entry);
    SetHostParameters(session, &settings, (int32)sizeof settings);
    // The user chose the filter: the dialog runs and is confirmed.
    ASSERT_EQ(RunWithDialog(session, in, options, [](DialogDriver& d) { d.Command(3); }), 0);
    HostImage out;
    EXPECT_EQ(ReadValue("ChromeFile"), "C:\\Pics\\chrome.bmp");
    EXPECT_EQ(ReadValue("TextureFile"), "C:\\Pics\\grain.bmp");
    FILE* cached = fopen("C:\\Windows\\Temp\\Lustrata cached settings", "rb");
    EXPECT_NE(cached, nullptr);
    if (cached != nullptr) fclose(cached);

    // The next run starts with other paths in its record; making the
    // environment canvas reads the remembered path back into the record.
    FilterSettings* record = (FilterSettings*)HostParameters(session);
    ASSERT_NE(record, nullptr);
    snprintf(record->environmentPath, sizeof record->environmentPath, "%s", "C:\\Other\\x.bmp");
    options.runParametersSelector = false;
    options.playInfo = plugInDialogSilent;
    ASSERT_EQ(RunHostFilter(session, in, options, &out), 0);
    record = (FilterSettings*)HostParameters(session);
    EXPECT_STREQ(record->environmentPath, "C:\\Pics\\chrome.bmp");
    DeleteHostSession(session);
    DeleteValues();
    remove("C:\\Windows\\Temp\\Lustrata cached settings");
    UnloadPlugin(&plugin);
}

// A path is stored as its text and terminator: an empty one is a single
// zero byte, not a whole field of zeros.
TEST(WineRememberedPaths, AreStoredAsTheTextAndItsTerminator) {
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    DeleteValues();
    FilterSettings settings;
    memset(&settings, 0, sizeof settings);
    SetDefaultSettings(&settings);
    settings.texturePreset = 1;
    snprintf(settings.environmentPath, sizeof settings.environmentPath, "%s", "C:\\Pics\\chrome.bmp");
    settings.texturePath[0] = '\0';
    HostImage in;
    in.width = 8;
    in.height = 4;
    in.planes = 1;
    in.pixels.assign(8 * 4, 90);
    HostSession* session = NewHostSession(plugin.entry);
    SetHostParameters(session, &settings, (int32)sizeof settings);
    ASSERT_EQ(RunWithDialog(session, in, HostOptions(), [](DialogDriver& d) { d.Command(3); }), 0);
    const FilterSettings* record = (const FilterSettings*)HostParameters(session);
    ASSERT_NE(record, nullptr);
    ASSERT_STREQ(record->texturePath, "");
    EXPECT_EQ(StoredSize(HKEY_LOCAL_MACHINE, "ChromeFile"), (long)strlen(record->environmentPath) + 1);
    EXPECT_EQ(StoredSize(HKEY_LOCAL_MACHINE, "TextureFile"), 1);
    EXPECT_EQ(ReadValue("ChromeFile"), record->environmentPath);
    DeleteHostSession(session);
    DeleteValues();
    remove("C:\\Windows\\Temp\\Lustrata cached settings");
    UnloadPlugin(&plugin);
}

// An empty machine-wide folder, as earlier versions stored it (a field of
// 260 zeros), does not hide the folder the user's own key remembers.
TEST(WineRememberedPaths, AnEmptyMachineWideValueDoesNotHideTheUsersValue) {
    LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
    DeleteValues();
    remove("C:\\Windows\\Temp\\Lustrata cached settings");
    const char zeros[260] = {0};
    SetValue(HKEY_LOCAL_MACHINE, "EnviroPath", zeros, sizeof zeros);
    const char mine[] = "C:\\Mine\\environments and textures\\";
    SetValue(HKEY_CURRENT_USER, "EnviroPath", mine, sizeof mine);
    HostImage in;
    in.width = 8;
    in.height = 4;
    in.planes = 3;
    in.pixels.assign(8 * 4 * 3, 90);
    HostSession* session = NewHostSession(plugin.entry);
    // No settings handed in: the module makes its record, reading the folder.
    HostImage out;
    ASSERT_EQ(RunHostFilter(session, in, HostOptions(), &out), 0);
    const FilterSettings* record = (const FilterSettings*)HostParameters(session);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->pictureFolder, mine);
    DeleteHostSession(session);
    DeleteValues();
    UnloadPlugin(&plugin);
}

}  // namespace
