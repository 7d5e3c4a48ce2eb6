// The about selector from the host side: no global block, no result code,
// the about box shown over the host window and closed with Escape.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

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

// How long the watcher waits for the about box to show or to close: a
// loaded machine may take many seconds for what takes milliseconds alone.
const DWORD kPatience = 60000;

// What the watcher thread saw of the about box.
struct AboutWatch {
    HWND owner = nullptr;
    HANDLE returned = nullptr;  // set once the about selector has returned
    bool found = false;
    bool late = false;  // shown only after kPatience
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

BOOL CALLBACK MatchAboutBox(HWND window, LPARAM parameter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char caption[32] = {0};
    GetWindowTextA(window, caption, sizeof caption);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        strcmp(caption, "About Lustrata") == 0) {
        *(HWND*)parameter = window;
        return FALSE;
    }
    return TRUE;
}

// The about box once this process shows it, or null.
HWND FindAboutBox() {
    HWND found = nullptr;
    EnumWindows(MatchAboutBox, (LPARAM)&found);
    return found;
}

// Waits for the about box (until the selector returns without one), looks
// at it and closes it with Escape; if Escape does not close it, IDCANCEL
// does, so the test never hangs. A box shown only after kPatience is closed
// at once and fails the test.
DWORD WINAPI WatchAbout(void* parameter) {
    AboutWatch* watch = (AboutWatch*)parameter;
    HWND about = nullptr;
    const DWORD start = GetTickCount();
    while ((about = FindAboutBox()) == nullptr) {
        if (WaitForSingleObject(watch->returned, 20) == WAIT_OBJECT_0) return 0;
    }
    watch->late = GetTickCount() - start > kPatience;
    if (watch->late) {
        PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    watch->found = true;
    GetWindowRect(about, &watch->window);
    GetClientRect(about, &watch->client);
    watch->units = {0, 0, 255, 244};
    MapDialogRect(about, &watch->units);
    EnumChildWindows(about, CountPicture, (LPARAM)watch);
    PostMessageA(about, WM_KEYDOWN, VK_ESCAPE, 0);
    const DWORD pressed = GetTickCount();
    while (IsWindow(about) && GetTickCount() - pressed < kPatience) Sleep(20);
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

    watch.returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE watcher = CreateThread(nullptr, 0, WatchAbout, &watch, 0, nullptr);
    ASSERT_NE(watcher, nullptr);
    intptr_t data = 0;
    int16 result = 12345;
    entry(filterSelectorAbout, &about, &data, &result);
    SetEvent(watch.returned);
    if (WaitForSingleObject(watcher, kPatience) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the watcher did not end";
        TerminateThread(watcher, 1);
    }
    CloseHandle(watcher);
    CloseHandle(watch.returned);

    EXPECT_EQ(data, 0) << "the about selector creates no global block";
    EXPECT_EQ(result, 12345) << "the about selector leaves the result code alone";
    EXPECT_FALSE(watch.late) << "the about box showed only after " << kPatience / 1000 << " s";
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
