/*
 * Tests the mail message pieces: how an address is written, the date line under several time
 * zones, the header built for different mixes of recipients, how recipient lists are kept and
 * copied, dot-stuffing of the body, and the Base64 encoder with its buffer-size formula. Each
 * header case fills a fresh message through a callback. The date is then cut out with a regular
 * expression and swapped for a placeholder, so the rest of the header can be compared exactly. The
 * Base64 checks cover standard vectors, 76-character lines and exact buffer bounds.
 */
#include "SMTPMessage.h"

#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <wx/regex.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// Converts to a UTF-8 std::string so gtest can compare the values and print them when an
// expectation fails.
std::string Str(const wxString& s) { return std::string(s.utf8_str()); }

} // namespace

TEST(SMTPAddress, RegularFormat)
{
    // An empty display name gives the bare address; a name puts the address in angle brackets
    // after it.
    EXPECT_EQ(Str(CSMTPAddress("", "robot@grib.invalid").GetRegularFormat()), "robot@grib.invalid");
    EXPECT_EQ(Str(CSMTPAddress("Grib Robot", "robot@grib.invalid").GetRegularFormat()),
              "Grib Robot <robot@grib.invalid>");
}

// The date line: English names, the zone of that moment with half hours,
// daylight saving and a sign taken from the whole offset.
TEST(SMTPMessage, DateLineZones)
{
    struct Case {
        const char* tz;
        time_t when;
        const char* expected;
    };
    // Traced from the expected text: the moment 1705320000 is 12:00 UTC, Kolkata adds 5:30 to give
    // 17:30 +0530, and St John's takes off 3:30 in January but only 2:30 at the July moment,
    // because of daylight saving.
    const Case cases[] = {
        {"UTC", 1705320000, "Mon, 15 Jan 2024 12:00:00 +0000"},
        {"Asia/Kolkata", 1705320000, "Mon, 15 Jan 2024 17:30:00 +0530"},
        {"America/St_Johns", 1705320000, "Mon, 15 Jan 2024 08:30:00 -0330"},
        {"America/St_Johns", 1721044800, "Mon, 15 Jul 2024 09:30:00 -0230"},
        {"Europe/Berlin", 1721044800, "Mon, 15 Jul 2024 14:00:00 +0200"},
        // Half an hour west of Greenwich: the minus sign must survive.
        {"XXX0:30", 1705320000, "Mon, 15 Jan 2024 11:30:00 -0030"},
    };
    for (const Case& c : cases) {
        // The zone object lives for one iteration only, so each case is formatted under its own
        // zone.
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(Str(FormatMailDate(c.when)), c.expected) << c.tz;
    }
}

TEST(SMTPMessage, HeaderTable)
{
    struct Case {
        const char* name;
        std::function<void(CSMTPMessage&)> fill;
        const char* expected; // with "DATE" for the date text
    };
    const CSMTPAddress vendrel("Vendrel", "sailor@example.org");
    const CSMTPAddress robot("Grib Robot", "robot@grib.invalid");
    const CSMTPAddress bare("", "second@example.org");
    // Between them the cases cover Reply-To present and absent, several To addresses joined by a
    // comma with no space, Bcc kept out of the header, a Cc line only when there are Cc
    // recipients, and an empty Subject that still gets its line.
    const std::vector<Case> cases = {
        {"named addresses with Reply-To",
         [&](CSMTPMessage& m) {
             m.From = vendrel;
             m.ReplyTo = vendrel;
             CSMTPAddress to = robot;
             m.AddRecipient(to, CSMTPMessage::TO);
             m.Subject = "45N:63W:1200 3day Wind,Pres,";
         },
         "From: Vendrel <sailor@example.org>\r\n"
         "To: Grib Robot <robot@grib.invalid>\r\n"
         "Subject: 45N:63W:1200 3day Wind,Pres,\r\n"
         "Date: DATE\r\n"
         "X-Mailer: Quillmar Z_MQ 1.15\r\n"
         "Reply-To: Vendrel <sailor@example.org>\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-type: text/plain; charset=US-ASCII\r\n"
         "\r\n"},
        {"two To, Bcc hidden, no Reply-To",
         [&](CSMTPMessage& m) {
             m.From = bare;
             CSMTPAddress a = robot, b = bare, hidden("Hidden", "hidden@example.org");
             m.AddRecipient(a, CSMTPMessage::TO);
             m.AddRecipient(b, CSMTPMessage::TO);
             m.AddRecipient(hidden, CSMTPMessage::BCC);
             m.Subject = "s";
         },
         "From: second@example.org\r\n"
         "To: Grib Robot <robot@grib.invalid>,second@example.org\r\n"
         "Subject: s\r\n"
         "Date: DATE\r\n"
         "X-Mailer: Quillmar Z_MQ 1.15\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-type: text/plain; charset=US-ASCII\r\n"
         "\r\n"},
        {"Cc line when there are Cc recipients",
         [&](CSMTPMessage& m) {
             m.From = bare;
             CSMTPAddress a = robot, c1 = bare, c2 = vendrel;
             m.AddRecipient(a, CSMTPMessage::TO);
             m.AddRecipient(c1, CSMTPMessage::CC);
             m.AddRecipient(c2, CSMTPMessage::CC);
         },
         "From: second@example.org\r\n"
         "To: Grib Robot <robot@grib.invalid>\r\n"
         "Cc: second@example.org,Vendrel <sailor@example.org>\r\n"
         "Subject: \r\n"
         "Date: DATE\r\n"
         "X-Mailer: Quillmar Z_MQ 1.15\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-type: text/plain; charset=US-ASCII\r\n"
         "\r\n"},
    };
    // Captures only the date value: day name, two-digit day, month, year, time and a signed
    // four-digit offset. The extended syntax is what allows the {n} counts.
    wxRegEx dateLine("Date: ([A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                     "[0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4})\r\n",
                     wxRE_EXTENDED);
    ASSERT_TRUE(dateLine.IsValid());
    for (const Case& c : cases) {
        CSMTPMessage m;
        c.fill(m);
        wxString header = m.GetHeader();
        ASSERT_TRUE(dateLine.Matches(header)) << c.name << "\n" << Str(header);
        wxString date = dateLine.GetMatch(header, 1);
        // The false argument replaces only the first match, so any other text in the header is
        // left as it was.
        header.Replace(date, "DATE", false);
        EXPECT_EQ(Str(header), c.expected) << c.name;
        // Only the Bcc address contains this lowercase text, so finding it anywhere would mean a
        // Bcc recipient leaked into the header.
        EXPECT_EQ(Str(header).find("hidden"), std::string::npos) << c.name;
    }
}

TEST(SMTPMessage, Recipients)
{
    CSMTPMessage m;
    CSMTPAddress a("A", "a@example.org");
    EXPECT_EQ(m.AddRecipient(a, CSMTPMessage::CC), 0);
    // Type 3 is none of TO, CC or BCC. The call still returns 0, and the counts below show that it
    // added nothing to any list.
    EXPECT_EQ(m.AddRecipient(a, static_cast<CSMTPMessage::RECIPIENT_TYPE>(3)), 0);
    EXPECT_EQ(m.GetNumberOfRecipients(CSMTPMessage::TO), 0);
    EXPECT_EQ(m.GetNumberOfRecipients(CSMTPMessage::CC), 1);
    EXPECT_EQ(m.GetNumberOfRecipients(CSMTPMessage::BCC), 0);
    EXPECT_EQ(m.GetNumberOfRecipients(static_cast<CSMTPMessage::RECIPIENT_TYPE>(3)), 0);
    // The list holds a copy.
    a.address = "changed@example.org";
    EXPECT_EQ(Str(m.GetRecipient(0, CSMTPMessage::CC).address), "a@example.org");
    // An index past the end, or a negative one, gives an address that is empty rather than a
    // failure.
    EXPECT_TRUE(m.GetRecipient(1, CSMTPMessage::CC).address.empty());
    EXPECT_TRUE(m.GetRecipient(-1, CSMTPMessage::CC).address.empty());
    // A copied message owns its own lists.
    CSMTPMessage copy = m;
    m.CCRecipients.Clear();
    EXPECT_EQ(copy.GetNumberOfRecipients(CSMTPMessage::CC), 1);
}

// Every line that starts with a dot gains one, the first line too, in a
// single pass.
TEST(SMTPMessage, DotStuffing)
{
    // Each pair is the input and then the expected body. "..c" becomes "...c" and not more, a bare
    // "\n" also ends a line, and a dot in mid-line stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {" ", " "},
        {".", ".."},
        {".a\r\n.b\r\n..c", "..a\r\n..b\r\n...c"},
        {"a\n.\r\n", "a\n..\r\n"},
        {"a.b\n. .\n", "a.b\n.. .\n"},
        {"\n\n.", "\n\n.."},
    };
    for (const auto& c : cases) {
        CSMTPMessage m;
        m.AddBody(c.first);
        EXPECT_EQ(Str(m.Body), c.second) << c.first;
    }
}

TEST(SMTPAttachment, Base64Vectors)
{
    const std::pair<std::string, std::string> cases[] = {
        // RFC 4648 section 10, each with the closing CR LF.
        {"", "\r\n"},
        {"f", "Zg==\r\n"},
        {"fo", "Zm8=\r\n"},
        {"foo", "Zm9v\r\n"},
        {"foob", "Zm9vYg==\r\n"},
        {"fooba", "Zm9vYmE=\r\n"},
        {"foobar", "Zm9vYmFy\r\n"},
        // High bytes and the two last alphabet characters.
        {"\xfb\xff\xbf", "+/+/\r\n"},
        {std::string("\0user\0pass", 10), "AHVzZXIAcGFzcw==\r\n"},
    };
    CSMTPAttachment enc;
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.first.size());
        std::vector<char> out(CSMTPAttachment::Base64BufferSize(n));
        int len = -1;
        ASSERT_TRUE(
            enc.EncodeBase64(c.first.data(), n, out.data(), static_cast<int>(out.size()), &len));
        // Comparing against a C string relies on the encoder writing a closing NUL, and len counts
        // the text without that NUL.
        EXPECT_EQ(std::string(out.data()), c.second);
        EXPECT_EQ(len, static_cast<int>(c.second.size()));
    }
}

// Lines of 76 characters: 57 bytes fill one line exactly, which then gets
// an empty line; 58 bytes spill four characters onto a second line.
TEST(SMTPAttachment, Base64LineBreaks)
{
    // in57 holds the byte values 0 to 56 and in58 holds 0 to 57. Every 3 input bytes give 4
    // characters, so 57 bytes fill exactly 76.
    std::string in57, in58;
    for (int i = 0; i < 58; ++i) {
        if (i < 57)
            in57 += static_cast<char>(i);
        in58 += static_cast<char>(i);
    }
    const std::string line =
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4";
    ASSERT_EQ(line.size(), 76u);
    CSMTPAttachment enc;
    char out[128];
    int len = 0;
    ASSERT_TRUE(enc.EncodeBase64(in57.data(), 57, out, sizeof out, &len));
    EXPECT_EQ(std::string(out), line + "\r\n\r\n");
    ASSERT_TRUE(enc.EncodeBase64(in58.data(), 58, out, sizeof out, &len));
    // The one byte left over becomes two characters plus two padding signs.
    EXPECT_EQ(std::string(out), line + "\r\nOQ==\r\n");
}

// The size formula, and the encoder honouring the size it is given.
TEST(SMTPAttachment, Base64BufferSizes)
{
    // For 0 bytes the size is 3: CR LF and the NUL. For 57 bytes it is 81: 76 characters, two CR
    // LF pairs and the NUL. For 58 bytes it is 85: four more characters on their own line.
    const std::pair<int, int> sizes[] = {{0, 3},   {1, 7},   {2, 7},  {3, 7},
                                         {50, 72}, {57, 81}, {58, 85}};
    for (const auto& s : sizes)
        EXPECT_EQ(CSMTPAttachment::Base64BufferSize(s.first), s.second) << s.first;

    CSMTPAttachment enc;
    // Each length from 0 to 300 is tried. The extra 16 '#' bytes after each buffer show whether
    // anything was written past the size that was passed.
    std::string in(300, '\0');
    for (int i = 0; i < 300; ++i)
        in[i] = static_cast<char>(i * 7 + 3);
    for (int n = 0; n <= 300; ++n) {
        const int size = CSMTPAttachment::Base64BufferSize(n);
        std::vector<char> out(size + 16, '#');
        int len = -1;
        ASSERT_TRUE(enc.EncodeBase64(in.data(), n, out.data(), size, &len)) << n;
        // The formula may give more room than is needed, but never less than the text plus its
        // NUL.
        ASSERT_LE(len + 1, size) << n;
        ASSERT_EQ(out[len], '\0');
        // The exact size is enough, one byte less is refused and nothing
        // is written past the given size.
        std::vector<char> tight(len + 1 + 16, '#');
        ASSERT_TRUE(enc.EncodeBase64(in.data(), n, tight.data(), len + 1, nullptr)) << n;
        ASSERT_FALSE(enc.EncodeBase64(in.data(), n, tight.data(), len, nullptr)) << n;
        ASSERT_EQ(tight[len + 1], '#') << n;
    }
    char small[2];
    // A negative length and a null input are both refused.
    EXPECT_FALSE(enc.EncodeBase64("abc", -1, small, 2, nullptr));
    EXPECT_FALSE(enc.EncodeBase64(nullptr, 3, small, 2, nullptr));
}
