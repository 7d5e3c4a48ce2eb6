// The about selector from the host side: no global block, no result code,
// the about box shown over the host window and closed with Escape.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include "plugin_loader.h"

namespace {

HMODULE LoadedModule(EntryPointProc* entry) {
    static LoadedPlugin plugin;
    if (plugin.module == nullptr) {
        const char* path = getenv("LUSTRATA_MODULE");
        std::string error;
        if (!LoadPlugin(path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH, &plugin, &error)) {
            ADD_FAILURE() << error;
        }
    }
    *entry = plugin.entry;
    return plugin.module;
}

// What the watcher thread saw of the about box.
struct AboutWatch {
    HWND owner = nullptr;
    bool found = false;
    bool closedByEscape = false;
    int pictures = 0;
    int picturesWithBitmap = 0;
    RECT window{};
    RECT client{};
    RECT units{};  // 255 x 244 dialog units in pixels
};

BOOL CALLBACK CountPicture(HWND child, LPARAM parameter) {
    AboutWatch* watch = (AboutWatch*)parameter;
    char className[32] = {0};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0) {
        ++watch->pictures;
        if (SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) ++watch->picturesWithBitmap;
    }
    return TRUE;
}

// Waits for the about box, looks at it and closes it with Escape; if Escape
// does not close it, IDCANCEL does, so the test never hangs.
DWORD WINAPI WatchAbout(void* parameter) {
    AboutWatch* watch = (AboutWatch*)parameter;
    HWND about = nullptr;
    for (int i = 0; i < 400 && about == nullptr; ++i) {
        about = FindWindowA(nullptr, "About Lustrata");
        if (about == nullptr || !IsWindowVisible(about)) {
            about = nullptr;
            Sleep(25);
        }
    }
    if (about == nullptr) return 0;
    watch->found = true;
    GetWindowRect(about, &watch->window);
    GetClientRect(about, &watch->client);
    watch->units = {0, 0, 255, 244};
    MapDialogRect(about, &watch->units);
    EnumChildWindows(about, CountPicture, (LPARAM)watch);
    PostMessageA(about, WM_KEYDOWN, VK_ESCAPE, 0);
    for (int i = 0; i < 200 && IsWindow(about); ++i) Sleep(25);
    watch->closedByEscape = !IsWindow(about);
    if (!watch->closedByEscape) PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    return 0;
}

TEST(HostAbout, ShowsTheAboutBoxWithoutTouchingDataOrResult) {
    EntryPointProc entry = nullptr;
    LoadedModule(&entry);
    ASSERT_NE(entry, nullptr);

    AboutWatch watch;
    watch.owner = CreateWindowExA(0, "STATIC", "Lustrata test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40,
                                  900, 700, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(watch.owner, nullptr);
    PlatformData platform{(intptr_t)watch.owner};
    AboutRecord about{};
    about.platformData = &platform;

    HANDLE watcher = CreateThread(nullptr, 0, WatchAbout, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    intptr_t data = 0;
    int16 result = 12345;
    entry(filterSelectorAbout, &about, &data, &result);
    WaitForSingleObject(watcher, 20000);
    CloseHandle(watcher);

    EXPECT_EQ(data, 0) << "the about selector creates no global block";
    EXPECT_EQ(result, 12345) << "the about selector leaves the result code alone";
    ASSERT_TRUE(watch.found) << "no window titled \"About Lustrata\" appeared";
    EXPECT_TRUE(watch.closedByEscape);
    EXPECT_EQ(watch.pictures, 4);
    EXPECT_EQ(watch.picturesWithBitmap, 4);

    // 255 x 244 dialog units, centred over the owner.
    EXPECT_EQ(watch.client.right, watch.units.right);
    EXPECT_EQ(watch.client.bottom, watch.units.bottom);
    RECT owner;
    GetWindowRect(watch.owner, &owner);
    int aboutCentreX = (watch.window.left + watch.window.right) / 2;
    int aboutCentreY = (watch.window.top + watch.window.bottom) / 2;
    EXPECT_NEAR(aboutCentreX, (owner.left + owner.right) / 2, 2);
    EXPECT_NEAR(aboutCentreY, (owner.top + owner.bottom) / 2, 2);
    DestroyWindow(watch.owner);
}

}  // namespace
