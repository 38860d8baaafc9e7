#include "AisUpload.h"

#include "AisTracking.h"
#include "ChartTexts.h"
#include "NavLink.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

const char kUploadCouldNotConnect[] = "Couldn't connect";
const char kUploadLoginRefused[] = "Login refused";
const char kUploadNoAnswer[] = "The FTP server stopped answering";
const char kUploadConnectionClosed[] = "The FTP server closed the connection";
const char kUploadTooLong[] = "The upload took too long";

namespace {

const int kUnitsPerDegree = 600000; // 1/10000 minute of arc
const int kUnitsPerMinute = 10000;

const char kHeader[] = "No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | Waves |   "
                       "Swell   |Cld|Vis| Bar. | Tend.|   Temp.   |\r\n"
                       "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts "
                       "|Ht.|Pd.|Dir|Ht.|Pd.| % |Nm | hPa  |+/-hPa| Air | Sea |\r\n"
                       "---|---------|----------|----|----------------|---|----|---|---|---|---|---"
                       "|---|---|---|---|------|------|-----|-----|\r\n";
// The columns a row leaves empty: wind, waves, swell, cloud, visibility,
// barometer, tendency and the two temperatures.
const char kEmptyColumns[] = "   |   |   |   |   |   |   |   |   |      |      |     |     |";

// printf with the C locale, whatever locale the GUI has set: the server
// reads a dot as the decimal mark.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t old = uselocale(cLocale);
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    uselocale(old);
    if (n < 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

// Whole degrees and decimal minutes of a position in degrees, the minutes
// rounded to a tenth; a minute value that rounds to 60.0 is carried into
// the degrees.
std::string DegreesAndMinutes(double degrees, char positive, char negative)
{
    const float a = std::fabs(static_cast<float>(degrees));
    int whole = static_cast<int>(a);
    long tenths = std::lround((a - whole) * 60.0f * 10);
    if (tenths >= 600) {
        ++whole;
        tenths -= 600;
    }
    return Format("%i %04.1f %c", whole, tenths / 10.0, degrees < 0 ? negative : positive);
}

// A table position field, "dd mm H" or "ddd mm H": whole degrees and whole
// minutes, rounded, with the carry into the degrees.
std::string TablePosition(int units, const char* format, char positive, char negative)
{
    const long a = std::labs(static_cast<long>(units));
    long whole = a / kUnitsPerDegree;
    long minutes = (a % kUnitsPerDegree + kUnitsPerMinute / 2) / kUnitsPerMinute;
    if (minutes == 60) {
        ++whole;
        minutes = 0;
    }
    return Format(format, static_cast<int>(whole), static_cast<int>(minutes),
                  units < 0 ? negative : positive);
}

// The name a target goes by in the id list and the marker file: its name
// when that has more than one character besides blanks, else its MMSI.
// Control characters, which would break a line, become blanks.
std::string ShipName(const CAIS::AISLog& t)
{
    wxString name = t.name;
    for (wxString::iterator it = name.begin(); it != name.end(); ++it)
        if ((*it).GetValue() < 32 || (*it).GetValue() == 127)
            *it = ' ';
    wxString trimmed = name;
    trimmed.Trim(true).Trim(false);
    if (trimmed.length() > 1)
        return std::string(name.utf8_str());
    return Format("%i", t.mmsi);
}

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The IDENT column holds nine digits, all an MMSI has; a larger number
// (the 30 bits of the message allow ten digits) is capped to fit.
const int kLargestIdent = 999999999;

// The speed column holds four characters: "99.9" knots, then whole knots.
std::string SpeedColumn(int sog)
{
    if (!AisSpeedAvailable(sog))
        return "    ";
    if (sog < 1000)
        return Format("%4.1f", sog / 10.0);
    return Format("%4d", (sog + 5) / 10);
}

std::string TableRow(int number, const CAIS::AISLog& t)
{
    const wxDateTime::Tm utc = t.lastSeen.GetTm(wxDateTime::UTC);
    std::string row =
        Format("%3d|%09d|%02d/%02d/%04d|%02d%02d|", number, std::clamp(t.mmsi, 0, kLargestIdent),
               utc.mday, utc.mon + 1, utc.year, utc.hour, utc.min);
    row += TablePosition(t.lat, "%2d %02d %c", 'N', 'S') + " " +
           TablePosition(t.lon, "%3d %02d %c", 'E', 'W') + "|";
    row += AisCourseAvailable(t.cog) ? Format("%03d|", t.cog / 10) : std::string("   |");
    row += SpeedColumn(t.sog) + "|";
    return row + kEmptyColumns + "\r\n";
}

// The text of a failure of the exchange as a whole: the connect, the login,
// or the server gone silent or away, or the deadline.
const char* ExchangeFailureText(FtpClient::Failure why)
{
    switch (why) {
    case FtpClient::Failure::Login:
    case FtpClient::Failure::BadText: // a user name or password that cannot be sent
        return kUploadLoginRefused;
    case FtpClient::Failure::NoReply:
        return kUploadNoAnswer;
    case FtpClient::Failure::Lost:
        return kUploadConnectionClosed;
    case FtpClient::Failure::Deadline:
        return kUploadTooLong;
    default:
        return kUploadCouldNotConnect;
    }
}

} // namespace

wxString UploadRefusedText(const wxString& fileName) { return "Couldn't upload " + fileName; }

wxString UploadNoDataConnectionText(const wxString& fileName)
{
    return "No data connection for " + fileName;
}

UploadSettings ReadUploadSettings(const wxConfigBase& config)
{
    UploadSettings s;
    s.host = config.Read("FTPHOST", "");
    s.host.Trim(true).Trim(false);
    s.port = PortFromText(config.Read("FTPPORT", "21"));
    s.user = config.Read("FTPUSER", "tervalo");
    s.password = config.Read("FTPPASS", "kbq71");
    return s;
}

bool IsSafeUploadId(const wxString& id)
{
    if (id.empty() || id.length() > kMaxUploadIdLength || id[0] == '.' || id.Contains(".."))
        return false;
    for (wxUniChar c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

wxString NewUploadId(const wxDateTime& now)
{
    return wxString::FromUTF8(chart::FtpIdText(
        now.GetYear(), static_cast<int>(now.GetJulianDayNumber()), now.GetHour(), now.GetMinute()));
}

wxString UploadIdFor(const wxString& stored, const wxDateTime& now)
{
    if (stored != "NONE" && IsSafeUploadId(stored))
        return stored;
    return NewUploadId(now);
}

wxString KeepUploadId(wxConfigBase& config, const wxDateTime& now)
{
    const wxString stored = config.Read("FTPID", "NONE");
    const wxString id = UploadIdFor(stored, now);
    if (id != stored)
        config.Write("FTPID", id);
    return id;
}

bool AisListedForUpload(const CAIS::AISLog& t, const wxDateTime& now)
{
    return t.mmsi != 0 && !IsBaseStation(t) && AisAgeMinutes(t, now) <= kUploadMinutes &&
           AisPositionAvailable(t.lat, t.lon);
}

AisUploadTexts BuildAisUpload(const CAIS::AISLog* targets, int slots, double ownLat, double ownLon,
                              const wxDateTime& now)
{
    AisUploadTexts texts;
    const wxDateTime::Tm local = now.GetTm(wxDateTime::Local);
    const wxDateTime::Tm utc = now.GetTm(wxDateTime::UTC);

    texts.table =
        Format("EXTENDED YOTREPS %02d/%02d/%04d\r\n", local.mday, local.mon + 1, local.year) +
        kHeader;
    texts.idList = "SHIP_ID\t\tName\r";
    texts.markers = "<markers>\n";
    texts.markers += Format("\t<marker lat=\"%7.3f\" lng=\"%8.3f\" str=\"", ownLat, ownLon) +
                     DegreesAndMinutes(ownLat, 'N', 'S') + " " +
                     DegreesAndMinutes(ownLon, 'E', 'W') +
                     Format(" at %02d:%02d %02d/%02d/%04d UTC\"/>\n", utc.hour, utc.min, utc.mday,
                            utc.mon + 1, utc.year);

    if (slots > CAIS::kTargets)
        slots = CAIS::kTargets;
    int number = 0;
    for (int i = 0; i < slots && targets[i].mmsi != 0; ++i) {
        const CAIS::AISLog& t = targets[i];
        if (!AisListedForUpload(t, now))
            continue;
        const std::string name = ShipName(t);
        texts.markers += Format("\t<ship lat=\"%7.3f\" lng=\"%8.3f\" str=\"",
                                t.lat / double(kUnitsPerDegree), t.lon / double(kUnitsPerDegree)) +
                         XmlEscaped(name) + "\"/>\n";
        texts.table += TableRow(++number, t);
        texts.idList += Format("%09d\t", t.mmsi) + name + "\r";
    }
    texts.markers += "</markers>";
    return texts;
}

std::vector<UploadFile> AisUploadFiles(const wxString& id, const AisUploadTexts& texts)
{
    return {{id, texts.table}, {id + ".id", texts.idList}, {"telmoru.xml", texts.markers}};
}

UploadOutcome SendUpload(const UploadSettings& settings, const std::vector<UploadFile>& files,
                         long timeoutSeconds, long deadlineSeconds)
{
    UploadOutcome outcome;
    if (settings.host.empty())
        return outcome;
    outcome.attempted = true;

    if (settings.port <= 0) {
        outcome.failures.push_back(kUploadCouldNotConnect);
        return outcome;
    }
    FtpClient ftp(timeoutSeconds);
    ftp.SetDeadline(FtpClient::Clock::now() + std::chrono::seconds(deadlineSeconds));
    if (!ftp.Connect(settings.host, settings.port, settings.user, settings.password)) {
        outcome.failures.push_back(ExchangeFailureText(ftp.LastFailure()));
        return outcome;
    }
    for (const UploadFile& file : files) {
        if (ftp.Store(file.name, file.bytes)) {
            ++outcome.stored;
            continue;
        }
        const FtpClient::Failure why = ftp.LastFailure();
        // A file the server refuses is skipped; after a failure of the
        // exchange itself the rest is not tried.
        if (why == FtpClient::Failure::DataConnection)
            outcome.failures.push_back(UploadNoDataConnectionText(file.name));
        else if (why == FtpClient::Failure::Store || why == FtpClient::Failure::BadText)
            outcome.failures.push_back(UploadRefusedText(file.name));
        else {
            outcome.failures.push_back(ExchangeFailureText(why));
            break;
        }
    }
    ftp.Quit();
    return outcome;
}

Notice UploadFailureNotice(const wxString& host, const std::vector<wxString>& failures)
{
    // A host written as a URL's "user:password@host" must not show the
    // password.
    wxString text = "Upload failed: " + host.AfterLast('@') + ":";
    for (size_t i = 0; i < failures.size(); ++i)
        text += (i == 0 ? " " : "; ") + failures[i];
    return StatusNotice(text, Notice::Reason::UploadFailed);
}
