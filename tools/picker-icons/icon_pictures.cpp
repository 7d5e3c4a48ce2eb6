// Every picture is rendered three times larger than it is shown, then reduced
// by averaging 3 x 3 blocks, so edges and shading come out smooth. The 64 x 64
// pictures for screens at 150 % and 200 % are rendered the same way at
// twice the size, with the bevel's radius doubled.
#include "icon_pictures.h"

#include <string.h>

#include <memory>
#include <vector>

#include "hostlib/host.h"
#include "module_workspace.h"
#include "pictures/canvas.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"
#include "filter_render.h"

namespace {

constexpr int kScale = 3, kSupersample = 4;

// The seed the module's random generator starts from for every picture.
const uint32_t kIconSeed = 20240601;

// The frame around every picture and the tile behind the shapes.
const uint8_t kFrame[3] = {94, 100, 107};
const uint8_t kTile[3] = {167, 175, 184};

// Coverage 0..255 of a disc of radius r centred in the large picture,
// from 4 x 4 samples per pixel.
std::vector<uint8_t> DiscMask(double r, int kLarge) {
    std::vector<uint8_t> mask((size_t)kLarge * kLarge);
    const double c = kLarge / 2.0;
    for (int y = 0; y < kLarge; ++y) {
        for (int x = 0; x < kLarge; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const double dx = x + (sx + 0.5) / kSupersample - c;
                    const double dy = y + (sy + 0.5) / kSupersample - c;
                    if (dx * dx + dy * dy <= r * r) ++hits;
                }
            }
            mask[(size_t)y * kLarge + x] = (uint8_t)((hits * 255 + 8) / (kSupersample * kSupersample));
        }
    }
    return mask;
}

// Averages each 3 x 3 block of the large picture (rounded) into out.
void Reduce(const Picture& large, IconPicture* out) {
    const int side = out->side, kLarge = side * kScale;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int j = 0; j < kScale; ++j) {
                    for (int i = 0; i < kScale; ++i) {
                        sum += large.pixels[((size_t)(y * kScale + j) * kLarge + x * kScale + i) * 3 + c];
                    }
                }
                out->rgb[(y * side + x) * 3 + c] = (uint8_t)((sum + kScale * kScale / 2) / (kScale * kScale));
            }
        }
    }
}

// The frame: one pixel of the 32 x 32 picture wide.
void DrawFrame(IconPicture* p) {
    const int side = p->side, width = side / kIconSide;
    for (int i = 0; i < side; ++i) {
        for (int w = 0; w < width; ++w) {
            const int edge[4][2] = {{i, w}, {i, side - 1 - w}, {w, i}, {side - 1 - w, i}};
            for (const auto& e : edge) memcpy(&p->rgb[(e[1] * side + e[0]) * 3], kFrame, 3);
        }
    }
}

// Renders the settings over the picture, selected by a centred disc.
bool RenderDisc(const Picture& in, const FilterSettings& s, double radius, IconPicture* out,
                std::string* error) {
    FixClock(kIconSeed);
    UsePrivateStore(false);  // no remembered pictures: the built-in ones
    UsePrivateStore(true);
    Picture rendered;
    const int kLarge = out->side * kScale;
    const Rect whole = {0, 0, (int16)kLarge, (int16)kLarge};
    if (!RenderPicture(in, s, DiscMask(radius * out->side / kIconSide, kLarge), whole, true, true, &rendered,
                       error))
        return false;
    Reduce(rendered, out);
    DrawFrame(out);
    return true;
}

// Settings for a picture: the defaults without texture relief, then the
// given fields.
bool PictureSettings(const std::vector<std::string>& sets, FilterSettings* s, std::string* error) {
    std::vector<std::string> all = {"textureAmount=0"};
    all.insert(all.end(), sets.begin(), sets.end());
    return BuildSettings(all, s, error);
}

Picture FlatPicture(const uint8_t colour[3], int side) {
    const int kLarge = side * kScale;
    Picture p;
    p.width = kLarge;
    p.height = kLarge;
    p.planes = 3;
    p.pixels.resize((size_t)kLarge * kLarge * 3);
    for (size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = colour[i % 3];
    return p;
}

// The sample the blend modes are shown over: warm at the top left, cool at
// the bottom right, with a lighter band across.
Picture BlendSample(int side) {
    const int kLarge = side * kScale;
    Picture p = FlatPicture(kTile, side);
    for (int y = 0; y < kLarge; ++y) {
        for (int x = 0; x < kLarge; ++x) {
            const int t = (x + y) * 255 / (2 * (kLarge - 1));  // 0 top left .. 255 bottom right
            const int band = y < kLarge / 2 ? y * 2 * 60 / kLarge : (kLarge - y) * 2 * 60 / kLarge;
            uint8_t* q = &p.pixels[((size_t)y * kLarge + x) * 3];
            q[0] = (uint8_t)(235 - t * 180 / 255 + band / 4);
            q[1] = (uint8_t)(120 + band);
            q[2] = (uint8_t)(40 + t * 180 / 255 + band / 4);
        }
    }
    return p;
}

// Lower-case letters b, m and p, 5 x 9 cells, the baseline under row 6.
const char* const kLetters[3][9] = {
    {"10000", "10000", "10110", "11001", "10001", "10001", "11110", "00000", "00000"},
    {"00000", "00000", "11010", "10101", "10101", "10101", "10101", "00000", "00000"},
    {"00000", "00000", "11110", "10001", "10001", "10001", "11110", "10000", "10000"},
};

bool InsideLetters(double cx, double cy) {
    if (cx < 0 || cy < 0 || cy >= 9) return false;
    const int column = (int)cx, letter = column / 6, inLetter = column % 6;
    return letter < 3 && inLetter < 5 && kLetters[letter][(int)cy][inLetter] == '1';
}

// The Radius setting whose bevel is radius96 pixels at 32 x 32 scaled to
// the picture's side (settings above 50 stand for 2 x setting - 50 pixels).
std::string RadiusFor(int radius96, int side) {
    const int radius = radius96 * side / kIconSide;
    return "radius=" + std::to_string(radius <= 50 ? radius : (radius + 50) / 2);
}

}  // namespace

bool ShapePicture(int shape, IconPicture* out, std::string* error) {
    FilterSettings s;
    if (!PictureSettings({"shape=" + std::to_string(shape), RadiusFor(36, out->side), "height=40"}, &s,
                         error))
        return false;
    return RenderDisc(FlatPicture(kTile, out->side), s, 40.5, out, error);
}

bool BlendPicture(int mode, IconPicture* out, std::string* error) {
    // A wavy profile with tarnish, glass and caustic light, and a warm second
    // light, so that the tarnish and caustic modes have something to show.
    FilterSettings s;
    if (!PictureSettings(
            {"blendMode=" + std::to_string(mode), "shape=13", RadiusFor(40, out->side), "height=50",
             "tarnish=100", "glassiness=100", "caustic=100", "light2Color=16bit:65535,52000,30000"},
            &s, error)) {
        return false;
    }
    return RenderDisc(BlendSample(out->side), s, 40.5, out, error);
}

bool TexturePicture(int preset, IconPicture* out, std::string* error) {
    FilterSettings s;
    if (!PictureSettings({"texturePreset=" + std::to_string(preset)}, &s, error)) return false;
    FixClock(kIconSeed);
    UsePrivateStore(false);
    UsePrivateStore(true);
    std::unique_ptr<ModuleWorkspace> w = OpenWorkspace(s, true, error);
    if (w == nullptr) return false;
    // The top-left 64 x 64 of the texture, at half size in a 32 x 32
    // picture, whole in a 64 x 64 one.
    const Canvas* c = CanvasFromHandle(w->settings.textureCanvas);
    const int side = out->side, step = 64 / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int j = 0; j < step; ++j) {
                    for (int i = 0; i < step; ++i)
                        sum += c->pixels[((size_t)(step * y + j) * c->width + step * x + i) * 3 + k];
                }
                out->rgb[(y * side + x) * 3 + k] = (uint8_t)((sum + step * step / 2) / (step * step));
            }
        }
    }
    DrawFrame(out);
    return true;
}

IconPicture PictureFileTile(int side) {
    IconPicture p(side);
    const uint8_t paper[3] = {196, 200, 205}, ink[3] = {38, 42, 48};
    // Letters 1.5 pixels (of the 32 x 32 tile) to the cell, centred; coverage
    // from 4 x 4 samples.
    const double unit = side / (double)kIconSide;
    const double cell = 1.5 * unit, left = (side - 17 * cell) / 2.0, top = (side - 9 * cell) / 2.0 + unit;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const double px = x + (sx + 0.5) / kSupersample, py = y + (sy + 0.5) / kSupersample;
                    if (InsideLetters((px - left) / cell, (py - top) / cell)) ++hits;
                }
            }
            const int n = kSupersample * kSupersample;
            for (int c = 0; c < 3; ++c) {
                p.rgb[(y * side + x) * 3 + c] =
                    (uint8_t)((paper[c] * (n - hits) + ink[c] * hits + n / 2) / n);
            }
        }
    }
    DrawFrame(&p);
    return p;
}

void TickIcon(uint8_t* rgba) {
    // Two strokes, (1, 4) to (3.5, 7.5) and on to (8.5, 0.5), 1.8 pixels
    // wide, in the icon's top-left corner; coverage gives the alpha.
    const double points[3][2] = {{1.0, 4.0}, {3.5, 7.5}, {8.5, 0.5}};
    const double halfWidth = 0.9;
    memset(rgba, 0, kIconSide * kIconSide * 4);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSupersample; ++sy) {
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const double px = x + (sx + 0.5) / kSupersample, py = y + (sy + 0.5) / kSupersample;
                    bool inside = false;
                    for (int k = 0; k < 2 && !inside; ++k) {
                        const double ax = points[k][0], ay = points[k][1];
                        const double bx = points[k + 1][0], by = points[k + 1][1];
                        const double vx = bx - ax, vy = by - ay;
                        double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
                        t = t < 0 ? 0 : t > 1 ? 1 : t;
                        const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
                        inside = dx * dx + dy * dy <= halfWidth * halfWidth;
                    }
                    if (inside) ++hits;
                }
            }
            rgba[(y * kIconSide + x) * 4 + 3] = (uint8_t)((hits * 255 + 8) / (kSupersample * kSupersample));
        }
    }
}
