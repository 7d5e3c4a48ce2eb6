// Output options on the command line, and their meaning for the writer.
#include "output_options.h"

#include <CLI/CLI.hpp>

#include "colour_text.h"

// Declares the output options on a command and turns their parsed values into the writer's
// settings. CLI11 stores values straight into the OutputOptions passed in, so that object must
// outlive parsing, and its ranges reject bad numbers there. Background and format are plain text
// until ResolveOutputOptions parses them. CheckOutputOptions runs the same resolution with a
// made-up path, so that both report the same errors.
void AddOutputOptions(CLI::App* command, OutputOptions* options, bool picture) {
    command
        ->add_option("--compression", options->compression,
                     "zlib level of PNG and TIFF output, 0 (none) to 9 (smallest); default 1, fastest")
        ->check(CLI::Range(0, 9).description(""))
        ->type_name("0..9");
    if (!picture) return;
    command
        ->add_option("--format", options->format,
                     std::string("Output format NAME instead of the extension's (needed for - as OUTPUT): ") +
                         OutputFormatNames())
        ->type_name("NAME");
    command
        ->add_option("--quality", options->quality,
                     "JPEG and WebP quality 1..100 (WebP 100: lossless); default 92")
        ->check(CLI::Range(1, 100).description(""))
        ->type_name("1..100");
    command
        ->add_option("--background", options->background,
                     std::string("COLOUR under transparent pixels for a format without alpha (JPEG): ") +
                         kColourForms + "; default white")
        ->type_name("COLOUR");
}

bool ResolveOutputOptions(const OutputOptions& options, const std::string& path, ImageWriteOptions* out,
                          std::string* error) {
    *out = ImageWriteOptions{};
    out->quality = options.quality;
    out->compression = options.compression;
    uint16_t rgb[3];
    std::string colourError;
    if (!ParseColourText(options.background, rgb, &colourError)) {
        *error = "bad --background '" + options.background + "': " + colourError;
        return false;
    }
    // Colours parse to 16-bit channels and the writer takes 8-bit ones, so the high byte is kept:
    // 65535 becomes 255.
    for (int k = 0; k < 3; ++k) out->background[k] = (uint8_t)(rgb[k] >> 8);
    // The format comes last, and its failure becomes the result, with the message already in
    // *error.
    return ChooseOutputFormat(path, options.format, &out->format, error);
}

bool CheckOutputOptions(const OutputOptions& options, std::string* error) {
    ImageWriteOptions out;
    // Without --format the real path's extension is not judged here, so a name with a known
    // extension stands in. With --format, "-" has no extension and the given name alone is tested.
    return ResolveOutputOptions(options, options.format.empty() ? "x.png" : "-", &out, error);
}
