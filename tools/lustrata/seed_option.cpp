// Fixing or freeing the module's clock for --seed.
#include "seed_option.h"

#include <ctype.h>
#include <errno.h>
#include <stdlib.h>

#include "platform/clock.h"

// Sets the clock from the option's text; a rejected value returns before the clock is touched.
bool ApplySeedOption(const std::string& text, std::string* error) {
    if (text.empty()) {
        FixClock(kDefaultSeed);
        return true;
    }
    if (text == "clock") {
        UnfixClock();
        return true;
    }
    // strtoull never clears errno, so a stale value would reject a good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = strtoull(text.c_str(), &end, 10);
    // The digit test refuses the leading spaces and signs strtoull accepts; 4294967296 fails here,
    // before the cast could make it 0.
    if (!isdigit((unsigned char)text[0]) || errno != 0 || *end != '\0' || v > 4294967295ULL) {
        *error = "bad --seed '" + text + "': expected a whole number 0..4294967295 or 'clock'";
        return false;
    }
    FixClock((uint32_t)v);
    return true;
}
