/*
 * Screens texts bound for SMTP commands and mail headers one character at a time, returning false
 * at the first character outside the allowed set.
 */
#include "MailChecks.h"

bool IsPlainEmailAddress(const wxString& address)
{
    // Longest address SMTP carries in a path.
    if (address.empty() || address.length() > 254)
        return false;
    size_t at = wxString::npos;
    for (size_t i = 0; i < address.length(); ++i) {
        const wxUniChar c = address[i];
        // Non-ASCII is refused first, so the cast to char below cannot truncate a wide character.
        if (!c.IsAscii())
            return false;
        const char a = static_cast<char>(c.GetValue());
        if (a <= ' ' || a > '~')
            return false;
        if (a == '<' || a == '>' || a == '(' || a == ')' || a == ',' || a == ';')
            return false;
        // A second "@" fails at once; the index of the only one is kept for the final test.
        if (a == '@') {
            if (at != wxString::npos)
                return false;
            at = i;
        }
    }
    // at > 0 requires a local part and at + 1 < length a domain, so "@b" and "a@" both fail.
    return at != wxString::npos && at > 0 && at + 1 < address.length();
}

bool IsPlainHostName(const wxString& host)
{
    if (host.empty() || host.length() > 253)
        return false;
    for (wxString::const_iterator it = host.begin(); it != host.end(); ++it) {
        const wxUniChar c = *it;
        if (!c.IsAscii())
            return false;
        const char a = static_cast<char>(c.GetValue());
        const bool ok = (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') ||
                        (a >= '0' && a <= '9') || a == '.' || a == '-';
        if (!ok)
            return false;
    }
    return true;
}
