// One JSON line per result.
#include "result_lines.h"

#include <stdio.h>

#include "code_page.h"
#include "settings_options.h"

// Joins the fields by hand into one line, passing each path and message through ValidUtf8 before
// JsonString quotes it.
std::string ResultJsonLine(const std::string& input, const std::string& output, bool ok,
                           const std::string& error, double seconds) {
    char number[32];
    // A negative time is written as 0.000; otherwise three decimals are kept, so 1.23456 gives
    // 1.235.
    snprintf(number, sizeof number, "%.3f", seconds < 0 ? 0.0 : seconds);
    std::string line = "{\"input\": " + JsonString(ValidUtf8(input)) +
                       ", \"output\": " + JsonString(ValidUtf8(output)) + ", \"status\": \"" +
                       (ok ? "ok" : "failed") + "\"";
    if (!ok) line += ", \"error\": " + JsonString(ValidUtf8(error));
    return line + ", \"seconds\": " + number + "}\n";
}
