/*
 * Two helpers for the TCP feeds: ReadLinkWaiting drains what a NavLink has waiting into text in
 * bounded reads, and PortFromText reads the port number from the leading digits of a setting.
 */
#include "NavLink.h"

#include <algorithm>
#include <cstring>

size_t ReadLinkWaiting(NavLink& link, char* buffer, size_t bufferSize, std::string& text,
                       size_t limit)
{
    size_t total = 0;
    while (total < limit && bufferSize > 0) {
        // Each read asks for the least of the buffer room, one piece and what the limit leaves;
        // with limit 1500 it asks 1000, then 500.
        long n = link.ReadWaiting(buffer, std::min({bufferSize, kNavReadPiece, limit - total}));
        if (n <= 0)
            break;
        total += static_cast<size_t>(n);
        const void* nul = std::memchr(buffer, 0, static_cast<size_t>(n));
        // Only the bytes before a NUL reach text, but total counts the whole read.
        size_t keep = nul ? static_cast<size_t>(static_cast<char*>(const_cast<void*>(nul)) - buffer)
                          : static_cast<size_t>(n);
        text.append(buffer, keep);
    }
    return total;
}

unsigned short PortFromText(const wxString& text)
{
    unsigned long value = 0;
    size_t i = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned long>(text[i] - '0');
        // Checked after every digit, so a long run of digits stops before value can overflow.
        if (value > 65535)
            return 0;
    }
    return static_cast<unsigned short>(value);
}
