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

}  // namespace
