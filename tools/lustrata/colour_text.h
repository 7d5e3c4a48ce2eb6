// Colours as designers write them, one syntax for --set, --background and
// the JSON of `preset show`:
//   #RRGGBB, or R,G,B with channels 0..255: 8-bit, stored as channel x 256
//     as the dialog stores a picked colour (255 becomes 65280);
//   #RRRRGGGGBBBB, or 16bit:R,G,B with channels 0..65535: the record's
//     exact 16-bit channels;
//   white and black.
#pragma once
#include <stdint.h>

#include <string>

// What the syntax accepts, for messages.
extern const char kColourForms[];

// Parses a colour into 16-bit channels. Fails with *error naming the forms.
bool ParseColourText(const std::string& text, uint16_t rgb[3], std::string* error);

// The colour as #RRGGBB when every channel is a multiple of 256, else as
// #RRRRGGGGBBBB: short where it can be, exact always.
std::string ColourText(const uint16_t rgb[3]);
