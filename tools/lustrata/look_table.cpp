// The looks table and where its files live.
#include "look_table.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "cli_names.h"
#include "cli_paths.h"

// Keeps the shipped looks as a static table and finds things from it: the look a typed name means,
// the folder that holds the looks' files, and the preset file of one look. Looks() builds the
// table on its first call and returns that same object afterwards, so the pointers FindLook hands
// out stay good for the rest of the run. The folder is worked out anew on each call, and
// LookPresetPath builds on it, so a preset's path follows whichever folder is in force. The rows
// hold setting strings that nothing here parses.
const std::vector<Look>& Looks() {
    // Light directions have two decimals: a settings file keeps hundredths,
    // so the preset file holds exactly these values.
    // clang-format off
    static const std::vector<Look> looks = {
        {"chrome", "mirror chrome for bold headlines and logos: a studio's lights and dark floor in the metal", "studio.bmp", "",
         {"shape=4", "radius=20", "height=70", "reflection=95", "gloss=80", "glare=80", "texturePreset=1",
          "iridescence=0", "caustic=0"}},
        {"gold", "polished yellow gold for titles, badges and awards", "gold.bmp", "",
         {"shape=4", "radius=20", "height=70", "reflection=90", "gloss=75", "glare=70", "texturePreset=1",
          "iridescence=0", "caustic=0", "light1Color=16bit:65535,56000,30000", "light2Color=16bit:16000,9000,0"}},
        {"silver", "soft satin silver, quieter than chrome, for text that must stay readable", "silver.bmp", "",
         {"shape=4", "radius=12", "height=55", "reflection=75", "gloss=45", "glare=55", "texturePreset=1",
          "iridescence=0", "caustic=0", "light2Color=16bit:12000,13000,15000"}},
        {"copper", "warm reddish copper for warm, crafted type", "copper.bmp", "",
         {"shape=4", "radius=20", "height=65", "reflection=85", "gloss=65", "glare=60", "texturePreset=1",
          "iridescence=0", "caustic=0", "light1Color=16bit:65535,42000,30000", "light2Color=16bit:14000,4000,1000"}},
        {"bronze", "dark cast bronze with a hint of patina, for plaques and monuments", "bronze.bmp", "",
         {"shape=4", "radius=16", "height=60", "reflection=85", "gloss=40", "glare=45", "texturePreset=9",
          "textureAmount=12", "iridescence=0", "caustic=0", "tarnish=25", "tarnishColor=16bit:18944,30000,22000",
          "light1Color=16bit:60000,45000,25000", "light2Color=16bit:9000,5000,1000"}},
        {"glass", "clear glass: the picture shows through, bent and lit at its edges; for overlays on photographs", "sky.bmp", "",
         {"shape=5", "radius=20", "height=80", "reflection=40", "glassiness=55", "gloss=90", "glare=85",
          "texturePreset=1", "iridescence=0", "caustic=70", "causticGrey=1", "light2Color=16bit:65535,65535,65535"}},
        {"ice", "cold, translucent frosted ice that lets the picture through, tinted blue", "ice.bmp", "",
         {"shape=4", "radius=18", "height=60", "reflection=90", "glassiness=45", "gloss=60", "glare=70",
          "texturePreset=9", "textureAmount=25", "textureScale=60", "iridescence=0", "caustic=40",
          "light1Color=16bit:58000,64000,65535", "light2Color=16bit:4000,12000,22000"}},
        {"brushed-steel", "brushed stainless steel, streaked across, for industrial type and interface plates", "steel.bmp", "brushed.bmp",
         {"shape=4", "radius=12", "height=50", "reflection=88", "gloss=35", "glare=45", "textureAmount=18",
          "textureScale=55", "iridescence=0", "caustic=0"}},
        {"embossed-paper", "white paper embossed from behind, for stationery and quiet marks", "ivory.bmp", "paper.bmp",
         {"shape=4", "radius=8", "height=60", "reflection=100", "gloss=10", "glare=15", "textureAmount=60",
          "textureScale=45", "iridescence=0", "caustic=0", "light1Color=16bit:65535,64500,62000",
          "light2Color=16bit:9000,8500,8000"}},
        {"jelly", "glossy translucent raspberry jelly for playful buttons and type", "jelly.bmp", "",
         {"shape=5", "radius=30", "height=100", "reflection=55", "glassiness=60", "gloss=95", "glare=95",
          "texturePreset=1", "iridescence=0", "caustic=85", "light1Color=16bit:65535,52000,56000",
          "light2Color=16bit:30000,0,6000"}},
        {"neon", "a glowing magenta neon tube with a cyan fringe; shines over dark and light grounds alike", "neon.bmp", "",
         {"shape=5", "radius=20", "height=80", "reflection=100", "gloss=90", "glare=90", "texturePreset=1",
          "iridescence=0", "caustic=0", "light1Color=16bit:65535,20000,60000", "light2Color=16bit:0,50000,65535"}},
        {"tarnished-metal", "old metal, tarnished green in its hollows, for weathered signs", "steel.bmp", "",
         {"shape=4", "radius=14", "height=55", "reflection=80", "gloss=35", "glare=40", "texturePreset=7",
          "textureAmount=30", "iridescence=0", "caustic=0", "tarnish=80", "tarnishColor=16bit:14000,26000,18000"}},
        {"pearl", "pearl with a soft rainbow sheen, for elegant, light designs", "ivory.bmp", "",
         {"shape=4", "radius=20", "height=70", "reflection=85", "gloss=70", "glare=60", "texturePreset=1",
          "iridescence=35", "iriColors=25", "caustic=0", "light1Color=16bit:65535,63000,60000",
          "light2Color=16bit:16000,14000,18000"}},
    };
    // clang-format on
    return looks;
}

// Walks the table in order and returns the first match, or null when no look has the name, so
// callers must test the result. The pointer leads into the static table: it is not the caller's to
// free.
const Look* FindLook(const std::string& name) {
    for (const Look& look : Looks()) {
        // Both sides go through FoldedName, so the table's own spelling, hyphens included, needs
        // no special form to match.
        if (FoldedName(name) == FoldedName(look.name)) return &look;
    }
    return nullptr;
}

// Tries three places in turn and returns the first that applies. Each return goes through
// WithSlash, because callers append file names directly to the result.
std::string LooksFolder() {
    const char* given = getenv("LUSTRATA_LOOKS");
    // A variable set to nothing counts as unset. A folder named here is taken as it stands,
    // without a look at the disk, so it may be one that is still to be filled.
    if (given != nullptr && given[0] != '\0') return WithSlash(given);
    char self[PATH_MAX];
    // On Linux this link leads to the running program's file. readlink writes no terminating zero,
    // so one byte of the buffer is held back for it. A result of -1 (failure) or 0 skips the
    // installed folder and falls through to the source tree.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string folder = self;
        // Cuts off the program's own name: /usr/bin/lustrata leaves /usr/bin, and the folder tried
        // is then /usr/bin/../share/lustrata/environments and textures.
        folder = folder.substr(0, folder.find_last_of('/'));
        const std::string installed = folder + "/../share/lustrata/environments and textures";
        if (IsFolder(installed)) {
            char real[PATH_MAX];
            // realpath removes the ".." step, so messages show a plain path such as
            // /usr/share/lustrata/...; if it fails, the unresolved path still names the same
            // folder.
            return WithSlash(realpath(installed.c_str(), real) != nullptr ? real : installed);
        }
    }
    // The last resort is a path fixed when the program is built, and it is returned whether or not
    // it exists.
    return WithSlash(LUSTRATA_SOURCE_LOOKS);
}

std::string LookPresetPath(const Look& look) {
    // The look's name is used letter for letter as the file's name: gold in /tmp/looks/ gives
    // /tmp/looks/presets/gold.q9q. Renaming a row in the table therefore changes the file that is
    // looked for.
    return LooksFolder() + "presets/" + look.name + ".q9q";
}
