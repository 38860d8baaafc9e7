/*
 * Holds the plain-text message that the SMTP connection sends and renders its header. Recipients
 * go into three object arrays; GetHeader joins the TO and CC lists into header lines, stamps the
 * current local time through FormatMailDate and never writes the BCC list. AddBody stores the body
 * already dot-stuffed. For Base64, Base64BufferSize gives the size of the buffer a caller
 * allocates, and EncodeBase64 recomputes the exact need and refuses a smaller buffer.
 */
#include "SMTPMessage.h"

#include <wx/arrimpl.cpp>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// These macros emit the array methods declared in the header; they need wx/arrimpl.cpp included
// before them.
WX_DEFINE_OBJARRAY(arr_ToRecipients);
WX_DEFINE_OBJARRAY(arr_CCRecipients);
WX_DEFINE_OBJARRAY(arr_BCCRecipients);

CSMTPAddress::CSMTPAddress(const wxString& friendlyName_, const wxString& address_)
    : friendlyName(friendlyName_), address(address_)
{}

wxString CSMTPAddress::GetRegularFormat() const
{
    if (friendlyName.empty())
        return address;
    return wxString::Format("%s <%s>", friendlyName, address);
}

CSMTPMessage::CSMTPMessage() : XMailer("Quillmar Z_MQ 1.15") {}

int CSMTPMessage::AddRecipient(CSMTPAddress& recipient, RECIPIENT_TYPE type)
{
    switch (type) {
    case TO:
        ToRecipients.Add(recipient);
        break;
    case CC:
        CCRecipients.Add(recipient);
        break;
    case BCC:
        BCCRecipients.Add(recipient);
        break;
    }
    return 0;
}

int CSMTPMessage::GetNumberOfRecipients(RECIPIENT_TYPE type) const
{
    switch (type) {
    case TO:
        return static_cast<int>(ToRecipients.GetCount());
    case CC:
        return static_cast<int>(CCRecipients.GetCount());
    case BCC:
        return static_cast<int>(BCCRecipients.GetCount());
    }
    return 0;
}

CSMTPAddress CSMTPMessage::GetRecipient(int index, RECIPIENT_TYPE type) const
{
    if (index < 0 || index >= GetNumberOfRecipients(type))
        return CSMTPAddress();
    switch (type) {
    case TO:
        return ToRecipients[index];
    case CC:
        return CCRecipients[index];
    case BCC:
        return BCCRecipients[index];
    }
    return CSMTPAddress();
}

void CSMTPMessage::AddBody(const wxString& body)
{
    Body = body;
    FixSingleDot(Body);
}

void CSMTPMessage::FixSingleDot(wxString& text)
{
    wxString out;
    out.reserve(text.length() + 8);
    bool lineStart = true;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (lineStart && c == '.')
            out += '.';
        out += c;
        // Only LF starts a line: "a\n.b" becomes "a\n..b", while a dot after a lone CR stays
        // single.
        lineStart = (c == '\n');
    }
    text = out;
}

namespace {

// A bare wxArrayPtrVoid resolves to this deleted overload and fails to compile instead of reaching
// the template.
wxString JoinRegular(const wxArrayPtrVoid&) = delete;

template <typename List>
wxString JoinRegular(const List& list)
{
    wxString joined;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        // Entries are joined by a comma without a blank, for example "Ann <a@x>,b@y".
        if (i > 0)
            joined += ",";
        joined += list[i].GetRegularFormat();
    }
    return joined;
}

} // namespace

wxString FormatMailDate(time_t when)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // localtime_r is not required to read TZ itself, so tzset picks up the zone first.
    tzset();
    struct tm local {};
    localtime_r(&when, &local);
    // tm_gmtoff holds the offset of this very moment, daylight saving
    // included; the sign comes from the whole offset so that zones less
    // than an hour west of Greenwich give "-00MM".
    const long offsetMinutes = local.tm_gmtoff / 60;
    // Example: an offset of -210 minutes gives '-', then 210 / 60 = 3 and 210 % 60 = 30, printed
    // "-0330".
    const char sign = offsetMinutes < 0 ? '-' : '+';
    const long magnitude = std::labs(offsetMinutes);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  days[local.tm_wday % 7], local.tm_mday, months[local.tm_mon % 12],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, sign,
                  magnitude / 60, magnitude % 60);
    return wxString::FromAscii(text);
}

wxString CSMTPMessage::GetHeader() const
{
    const wxString to = JoinRegular(ToRecipients);
    const wxString cc = JoinRegular(CCRecipients);
    const wxString date = FormatMailDate(std::time(nullptr));
    wxString header;
    // The Cc line appears only when there are CC recipients.
    if (!cc.empty())
        header = wxString::Format(
            "From: %s\r\nTo: %s\r\nCc: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: %s\r\n",
            From.GetRegularFormat(), to, cc, Subject, date, XMailer);
    else
        header =
            wxString::Format("From: %s\r\nTo: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: %s\r\n",
                             From.GetRegularFormat(), to, Subject, date, XMailer);
    if (!ReplyTo.address.empty())
        header += wxString::Format("Reply-To: %s\r\n", ReplyTo.GetRegularFormat());
    header += "MIME-Version: 1.0\r\nContent-type: text/plain; charset=US-ASCII\r\n";
    // The empty line ends the header block; the body sent next starts after it.
    header += "\r\n";
    return header;
}

const char CSMTPAttachment::m_base64tab[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int CSMTPAttachment::Base64BufferSize(int n)
{
    if (n < 0)
        n = 0;
    // Example: 57 bytes make g = 19 groups, 76 characters, 8 * 19 / 76 = 2 for the CR LF after the
    // 19th group and 3 for the final CR LF and NUL, 81 in all, exactly what EncodeBase64 asks. The
    // 64-bit arithmetic and the cap at INT_MAX keep a large n from overflowing.
    const long long g = (static_cast<long long>(n) + 2) / 3;
    const long long size = 4 * g + (8 * g) / 76 + 3;
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

bool CSMTPAttachment::EncodeBase64(const char* in, int n, char* out, int outSize,
                                   int* outLength) const
{
    if (n < 0 || out == nullptr || outSize <= 0 || (n > 0 && in == nullptr))
        return false;
    // The exact size first: code, a CR LF after every 19 full groups, the
    // final CR LF and the NUL.
    const long long full = n / 3;
    const long long rest = n % 3;
    const long long needed = 4 * full + (rest ? 4 : 0) + 2 * (full / 19) + 2 + 1;
    if (needed > outSize)
        return false;

    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    long long pos = 0;
    int lineChars = 0;
    for (long long i = 0; i < full; ++i) {
        const unsigned v = (bytes[3 * i] << 16) | (bytes[3 * i + 1] << 8) | bytes[3 * i + 2];
        out[pos++] = m_base64tab[(v >> 18) & 63];
        out[pos++] = m_base64tab[(v >> 12) & 63];
        out[pos++] = m_base64tab[(v >> 6) & 63];
        out[pos++] = m_base64tab[v & 63];
        lineChars += 4;
        // After 18 groups lineChars is 72, after 19 it is 76, so a CR LF follows every 19th group,
        // matching full / 19 in the size check.
        if (lineChars > 72) {
            out[pos++] = '\r';
            out[pos++] = '\n';
            lineChars = 0;
        }
    }
    if (rest) {
        const unsigned char* tail = bytes + 3 * full;
        // With one leftover byte only tail[0] is read and two "=" pad; with two, tail[1] gives the
        // third character and one "=" pads.
        const unsigned v = (tail[0] << 16) | (rest == 2 ? tail[1] << 8 : 0);
        out[pos++] = m_base64tab[(v >> 18) & 63];
        out[pos++] = m_base64tab[(v >> 12) & 63];
        out[pos++] = rest == 2 ? m_base64tab[(v >> 6) & 63] : '=';
        out[pos++] = '=';
    }
    // Even n = 0 yields CR LF and the NUL, the 3 bytes the size check requires.
    out[pos++] = '\r';
    out[pos++] = '\n';
    out[pos] = '\0';
    if (outLength)
        *outLength = static_cast<int>(pos);
    return true;
}
