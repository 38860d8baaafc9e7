/*
 * Checks the filters applied to typed addresses and server names before they reach an SMTP
 * exchange. An address passes only as one local part, one "@" and a domain, with no blank, line
 * end, control character, angle bracket, parenthesis, comma or semicolon. A host passes only as a
 * bare name or IPv4 address, without port, user or brackets.
 */
#include "MailChecks.h"

#include <gtest/gtest.h>

TEST(MailChecks, EmailAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"sailor@example.org", true},
        {"a@b", true},
        {"first.last+grib@sub.example.org", true},
        {"", false},
        {"abc", false},
        {"@example.org", false},
        {"sailor@", false},
        {"a@b@c", false},
        {"sailor @example.org", false},
        {"sailor@example.org\r\nRCPT TO:<x@y>", false},
        {"sailor@example.org\n", false},
        {"<sailor@example.org>", false},
        {"sailor@example.org>", false},
        {"a(b)@c", false},
        {"a,b@c", false},
        {"a;b@c", false},
        {"s\tailor@example.org", false},
        {"s\x7f@example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainEmailAddress(wxString::FromUTF8(c.first)), c.second) << c.first;
    // A non-ASCII letter is refused, even as valid UTF-8.
    EXPECT_FALSE(IsPlainEmailAddress(wxString::FromUTF8("s\xc3\xa9@example.org")));
    // The length 5 keeps the NUL inside the string, where a plain C string would end after "a".
    EXPECT_FALSE(IsPlainEmailAddress(wxString("a\0b@c", 5)));
    // 255 characters in all is refused as too long.
    EXPECT_FALSE(IsPlainEmailAddress(wxString(250, 'a') + "@b.cd"));
}

TEST(MailChecks, HostNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"localhost", true}, {"127.0.0.1", true},  {"smtp.grib-service.invalid", true},
        {"", false},         {"smtp host", false}, {"smtp.example.org\r\nMAIL FROM:<x@y>", false},
        {"host:25", false},  {"user@host", false}, {"[::1]", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlainHostName(c.first), c.second) << c.first;
    // A 254-character name is refused.
    EXPECT_FALSE(IsPlainHostName(wxString(254, 'a')));
}
