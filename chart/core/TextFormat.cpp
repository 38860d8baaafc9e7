/*
 * Formats printf-style into a 128-byte stack buffer, returning empty on an encoding error.
 */
#include "TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace chart {

std::string Printf(const char* format, ...)
{
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0)
        return std::string();
    // vsnprintf returns the full length, so a 200-character result keeps only the 127 characters
    // that fit.
    return std::string(buf, static_cast<size_t>(n) < sizeof buf ? n : sizeof buf - 1);
}

} // namespace chart
