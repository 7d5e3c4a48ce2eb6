// picker-icons --out DIR | --check DIR
//
// Renders the 38 picker pictures (bitmapNNN.bmp, 32 x 32), the same at
// 64 x 64 for screens at 150 % and 200 % (numbered NNN + 2000) and the tick
// icon (icon202.ico). --out writes them into DIR, each file whole or not at all;
// --check compares them with the files in DIR and names every one that
// differs.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icon_pictures.h"

namespace {

// One output file held in memory: the name without its folder, and the complete contents, so the
// same list serves both writing and comparing.
struct IconFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Resource numbers in picker order: shapes 1..13, textures 1..13, blends 1..12.
const int kShapeBitmaps[13] = {146, 152, 153, 154, 155, 156, 157, 160, 163, 161, 162, 166, 168};
// The last entry, 199, belongs to the picture-file tile, which PictureFileTile draws instead of
// TexturePicture.
const int kTextureBitmaps[13] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199};
const int kBlendBitmaps[12] = {169, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185};

std::string BitmapName(int number) {
    return "bitmap" + std::to_string(number) + ".bmp";
}

// Turns the picture into file bytes at once, so the caller can draw the next picture into the same
// object.
bool AddBitmap(std::vector<IconFile>* files, int number, const IconPicture& picture) {
    files->push_back(IconFile{BitmapName(number), BitmapFileBytes(QuantisePicture(picture))});
    return true;
}

// The pictures at one side; numbers are the resource numbers plus offset.
bool RenderPictures(int side, int offset, std::vector<IconFile>* files, std::string* error) {
    // Reused for every rendered picture; this works because each successful render overwrites all
    // of its pixels.
    IconPicture p(side);
    for (int v = 1; v <= 13; ++v) {
        if (!ShapePicture(v, &p, error)) return false;
        // Values count from 1 and the table from 0: shape 1 at offset 2000 becomes bitmap2146.bmp.
        AddBitmap(files, kShapeBitmaps[v - 1] + offset, p);
    }
    for (int v = 1; v <= 12; ++v) {
        if (!TexturePicture(v, &p, error)) return false;
        AddBitmap(files, kTextureBitmaps[v - 1] + offset, p);
    }
    AddBitmap(files, kTextureBitmaps[12] + offset, PictureFileTile(side));
    for (int v = 1; v <= 12; ++v) {
        if (!BlendPicture(v, &p, error)) return false;
        AddBitmap(files, kBlendBitmaps[v - 1] + offset, p);
    }
    return true;
}

// Fills the list with 38 bitmaps per size and one icon, 77 files; on failure it stops early and
// the list is incomplete.
bool RenderAll(std::vector<IconFile>* files, std::string* error) {
    if (!RenderPictures(kIconSide, 0, files, error)) return false;
    if (!RenderPictures(2 * kIconSide, 2000, files, error)) return false;
    std::vector<uint8_t> tick(kIconSide * kIconSide * 4);
    TickIcon(tick.data());
    files->push_back(IconFile{"icon202.ico", IconFileBytes(tick.data())});
    return true;
}

// An empty file reads successfully as zero bytes, so a check reports it as different, not as
// unreadable.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes to a temporary name beside the target and renames it only once complete, so a failed
// write never leaves a partial file under the final name.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered data may reach the disk only then.
    if (fclose(f) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
        remove(temp.c_str());
        return false;
    }
    return true;
}

// Exit code 2 marks a wrong command line; rendering and file failures give 1.
int Usage() {
    fprintf(stderr, "usage: picker-icons --out DIR | --check DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const bool check = strcmp(argv[1], "--check") == 0;
    if (!check && strcmp(argv[1], "--out") != 0) return Usage();
    const std::string folder = argv[2];

    std::vector<IconFile> files;
    std::string error;
    // Everything is rendered before the folder is touched, so a rendering failure changes no
    // files.
    if (!RenderAll(&files, &error)) {
        fprintf(stderr, "picker-icons: %s\n", error.c_str());
        return 1;
    }
    int failures = 0;
    // Carries on after a failure so that one run reports every affected file. Only the generated
    // names are looked at; other files in the folder go unnoticed.
    for (const IconFile& file : files) {
        const std::string path = folder + "/" + file.name;
        if (check) {
            std::vector<uint8_t> stored;
            if (!ReadFile(path, &stored)) {
                fprintf(stderr, "picker-icons: cannot read %s\n", path.c_str());
                ++failures;
            } else if (stored != file.bytes) {
                fprintf(stderr, "picker-icons: %s differs from what the module renders now\n", path.c_str());
                ++failures;
            }
        } else if (!WriteFile(path, file.bytes)) {
            fprintf(stderr, "picker-icons: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    if (failures == 0)
        printf("%s %zu files in %s\n", check ? "checked" : "wrote", files.size(), folder.c_str());
    return failures == 0 ? 0 : 1;
}
