// Poses the real dialog for screenshots: dialog_screenshots MODULE PICTURE
// MASK WIDTH HEIGHT DIR [default]. PICTURE holds WIDTH x HEIGHT RGB bytes,
// MASK the selection's coverage bytes. For each pose the program writes
// DIR/NAME.ready with the dialog's screen rectangle ("left top width
// height") and keeps the dialog painted until DIR/NAME.done appears (the
// capture is taken outside). With "default" only the first pose is shown.
// The program is aware of the screen's dpi, as the hosts are.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "core/settings.h"
#include "plugin_loader.h"

namespace {

std::string folder;

bool ReadBytes(const char* path, std::vector<uint8>* bytes, size_t size) {
    FILE* f = fopen(path, "rb");
    if (f == nullptr) return false;
    bytes->resize(size);
    bool ok = fread(bytes->data(), 1, size, f) == size;
    fclose(f);
    return ok;
}

bool FileThere(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    fclose(f);
    return true;
}

// Shows the pose and waits (painting) until its capture is done.
void Pose(DialogDriver& d, const char* name) {
    RedrawWindow(d.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    d.Pump();
    RECT r;
    GetWindowRect(d.dialog, &r);
    std::string ready = folder + "\\" + name + ".ready";
    std::string done = folder + "\\" + name + ".done";
    FILE* f = fopen((ready + ".part").c_str(), "w");
    if (f == nullptr) return;
    fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    fclose(f);
    MoveFileA((ready + ".part").c_str(), ready.c_str());
    for (int k = 0; k < 600 && !FileThere(done); ++k) {
        d.Pump();
        Sleep(50);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        fprintf(stderr, "usage: dialog_screenshots MODULE PICTURE MASK WIDTH HEIGHT DIR [default]\n");
        return 2;
    }
    SetProcessDPIAware();
    folder = argv[6];
    const bool onlyDefault = argc == 8 && strcmp(argv[7], "default") == 0;
    HostImage image;
    image.width = atoi(argv[4]);
    image.height = atoi(argv[5]);
    image.planes = 3;
    std::vector<uint8> mask;
    size_t pixels = (size_t)image.width * image.height;
    if (pixels == 0 || !ReadBytes(argv[2], &image.pixels, pixels * 3) || !ReadBytes(argv[3], &mask, pixels)) {
        fprintf(stderr, "dialog_screenshots: cannot read the picture or the mask\n");
        return 1;
    }
    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(argv[1], &plugin, &error)) {
        fprintf(stderr, "dialog_screenshots: %s\n", error.c_str());
        return 1;
    }
    typedef void(PI_CALL * FixClockProc)(uint32);
    FixClockProc fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
    if (fixClock != nullptr) fixClock(1700000000u);

    FilterSettings settings;
    memset(&settings, 0, sizeof settings);
    SetDefaultSettings(&settings);
    HostSession* session = NewHostSession(plugin.entry);
    SetHostParameters(session, &settings, (int32)sizeof settings);
    HostOptions options;
    options.mask = mask.data();
    RunWithDialog(session, image, options, [onlyDefault](DialogDriver& d) {
        Pose(d, "default");
        if (onlyDefault) {
            d.Command(2);
            return;
        }
        // Light 1 (white) from the upper left to the lower right.
        RECT pad = d.ControlRect(33);
        const int dpi = GetDpiForWindow(d.dialog);
        d.Drag(pad.left + MulDiv(43, dpi, 96), pad.top + MulDiv(41, dpi, 96), pad.left + MulDiv(70, dpi, 96),
               pad.top + MulDiv(62, dpi, 96));
        Pose(d, "light-dragged");
        d.Command(47);
        d.Command(47);
        RECT view = d.ControlRect(35);
        int x = (view.left + view.right) / 2, y = (view.top + view.bottom) / 2;
        d.Drag(x, y, x - 60, y - 20);
        Pose(d, "zoomed");
        d.Command(65);
        Pose(d, "randomized");
        // From Cancel through OK, the shape picker and Radius to Height.
        for (int k = 0; k < 4; ++k) d.Key(VK_TAB);
        d.Key(VK_RIGHT);
        Pose(d, "keyboard");
        d.Command(2);
    });
    DeleteHostSession(session);
    UnloadPlugin(&plugin);
    return 0;
}
