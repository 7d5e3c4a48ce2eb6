// The picker pictures, each drawn as an RGB picture of out's side (32 x 32,
// or 64 x 64 for screens at 150 % and 200 %): the bevel shapes and blend
// modes rendered through the module, the procedural textures from its
// texture generator, the picture-file tile and the tick.
#pragma once
#include <string>

#include "icon_files.h"

// The shape picture for shape value 1..13.
bool ShapePicture(int shape, IconPicture* out, std::string* error);
// The texture picture for preset 1..12.
bool TexturePicture(int preset, IconPicture* out, std::string* error);
// The tile of texture preset 13, a texture picture loaded from a file.
IconPicture PictureFileTile(int side = kIconSide);
// The blend picture for blend mode 1..12.
bool BlendPicture(int mode, IconPicture* out, std::string* error);
// The tick of the current choice, 4 bytes (RGBA) per pixel.
void TickIcon(uint8_t* rgba);
