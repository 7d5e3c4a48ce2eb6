// Listing the looks and writing their preset files.
#include "looks_command.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "cli_errors.h"
#include "cli_paths.h"
#include "look_options.h"
#include "look_table.h"
#include "preset_file.h"

// Prints the looks table for people or as JSON, and writes one preset file per look from the same
// table. Listing only reads the table and the folder's path, while writing turns each row into
// LookOptions and hands it to WritePresetFile, so both follow the table without a second list to
// maintain.
int RunLooksCommand(bool json) {
    const std::vector<Look>& looks = Looks();
    if (json) {
        printf("[\n");
        for (size_t i = 0; i < looks.size(); ++i) {
            // A comma follows each entry but the last, as JSON demands: with 13 looks, i = 12 ends
            // without one.
            printf("  {\"name\": \"%s\", \"description\": \"%s\", \"preset\": \"%s\"}%s\n", looks[i].name,
                   looks[i].description, LookPresetPath(looks[i]).c_str(), i + 1 < looks.size() ? "," : "");
        }
        printf("]\n");
        return kExitOk;
    }
    for (const Look& look : looks) printf("%-16s %s\n", look.name, look.description);
    printf("\nUse one with --look NAME. The plug-in loads the same looks from\n%spresets/\n",
           LooksFolder().c_str());
    return kExitOk;
}

int RunWriteLookPresets() {
    const std::string folder = LooksFolder();
    // The generator writes the source tree's looks, or the folder named in
    // $LUSTRATA_LOOKS; installed looks are not rewritten behind the user's back.
    const char* given = getenv("LUSTRATA_LOOKS");
    // Without the variable, the folder must be the source tree's. Both sides end in a slash
    // through WithSlash, so plain string comparison is enough.
    if ((given == nullptr || given[0] == '\0') && folder != WithSlash(LUSTRATA_SOURCE_LOOKS)) {
        ReportError("not rewriting the installed looks in '" + folder +
                    "'; name the folder to write in LUSTRATA_LOOKS");
        return kExitFailure;
    }
    // mkdir fails when the folder is already there, the normal case on a second run, so its result
    // is not examined. It makes only this last level.
    mkdir((folder + "presets").c_str(), 0755);
    for (const Look& look : Looks()) {
        LookOptions options;
        options.sets = look.sets;
        // The table holds bare file names, and BuildLook wants absolute paths. An empty name must
        // stay empty: the folder alone would look like a picture.
        if (look.environment[0] != '\0') options.environment = folder + look.environment;
        if (look.texture[0] != '\0') options.texture = folder + look.texture;
        const int code = WritePresetFile(LookPresetPath(look), options);
        // The first failure ends the run with its own exit code; presets written before it stay on
        // disk.
        if (code != kExitOk) return code;
    }
    printf("wrote %zu looks into %spresets/\n", Looks().size(), folder.c_str());
    return kExitOk;
}
