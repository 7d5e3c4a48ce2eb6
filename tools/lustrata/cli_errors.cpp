// Error and note lines on standard error.
#include "cli_errors.h"

#include <stdio.h>

#include "image_files.h"
#include "output_file.h"

// Prints the command's error and note lines with control characters escaped, and gives the exit
// code that goes with a failure.
void ReportError(const std::string& message) {
    fprintf(stderr, "lustrata: %s\n", EscapeControlCharacters(message).c_str());
}

void ReportNote(const std::string& message) {
    fprintf(stderr, "lustrata: note: %s\n", EscapeControlCharacters(message).c_str());
}

int ReportFailure(const std::string& error) {
    ReportError(error);
    return kExitFailure;
}

int ReportRunFailure(const std::string& error) {
    ReportError(error);
    // The interrupt flag is read only here, so ReportFailure gives 1 even after an interrupt.
    return gInterrupted ? kExitInterrupted : kExitFailure;
}
