// The module's bitmap and icon resources, as the system loads them; the
// built-in pictures hold the same bytes as the native build's arrays.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "builtin_picture_data.h"
#include "plugin_loader.h"

namespace {

class HostResources : public ::testing::Test {
   protected:
    void SetUp() override {
        const char* path = getenv("LUSTRATA_MODULE");
        module = LoadLibraryA(path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        if (module != nullptr) FreeLibrary(module);
    }
    void ExpectBitmapBytes(int id, const uint8* bytes, size_t size) {
        HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_BITMAP);
        ASSERT_NE(info, nullptr) << id;
        ASSERT_EQ(SizeofResource(module, info), size) << id;
        const void* data = LockResource(LoadResource(module, info));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(memcmp(data, bytes, size), 0) << id;
    }
    HMODULE module = nullptr;
};

TEST_F(HostResources, BuiltinPicturesMatchTheNativeBuild) {
    ExpectBitmapBytes(204, kBuiltinPicture204, sizeof kBuiltinPicture204);
    ExpectBitmapBytes(206, kBuiltinPicture206, sizeof kBuiltinPicture206);
    ExpectBitmapBytes(207, kBuiltinPicture207, sizeof kBuiltinPicture207);
}

TEST_F(HostResources, AboutPicturesAndAlertIconLoad) {
    for (int id : {126, 127, 131, 144, 204, 206, 207}) {
        HBITMAP bitmap = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0);
        EXPECT_NE(bitmap, nullptr) << id;
        if (bitmap != nullptr) DeleteObject(bitmap);
    }
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(148));
    EXPECT_NE(icon, nullptr);
}

TEST_F(HostResources, MessageDialogsExist) {
    for (const char* name : {"ABOUTBOX", "NOT_ENOUGH_MEMORY", "FILE_NOT_FOUND"}) {
        EXPECT_NE(FindResourceA(module, name, (LPCSTR)RT_DIALOG), nullptr) << name;
    }
}

}  // namespace
