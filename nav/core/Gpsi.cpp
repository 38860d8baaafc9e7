#include "Gpsi.h"

#include "NoticeSink.h"
#include "SerialPort.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <wx/config.h>

namespace {

const size_t kWindow = 80;   // characters looked at per step
const size_t kMinBatch = 63; // a rest this short is not decoded

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// First word of up to three characters, leading white space skipped (what a
// scanf "%3s" reads).
std::string TagOf(const char* w, size_t n)
{
    size_t i = 0;
    while (i < n && std::isspace(static_cast<unsigned char>(w[i])))
        ++i;
    std::string tag;
    while (i < n && tag.size() < 3 && w[i] && !std::isspace(static_cast<unsigned char>(w[i])))
        tag += w[i++];
    return tag;
}

// ddmm.mmmm as read to decimal degrees, in single precision.
float ToDegrees(float v)
{
    float d = std::trunc(v / 100.0f);
    return d + ((v / 100.0f) - d) / 60.0f * 100.0f;
}

// The comma-separated fields of the sentence at the start of a window, up to
// its '*' or line end.
std::vector<std::string> FieldsOf(const char* w, size_t n)
{
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < n && w[i] && w[i] != '*' && !IsLineEnd(w[i]); ++i) {
        if (w[i] == ',')
            fields.emplace_back();
        else
            fields.back() += w[i];
    }
    return fields;
}

// A field read as a finite number; false for an empty field or one that does
// not start with a number, so the stored value stays.
bool ReadNumber(const std::string& field, float& value)
{
    char* end = nullptr;
    const float v = std::strtof(field.c_str(), &end);
    if (end == field.c_str() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// The letter of a one-letter field; 0 for an empty or longer field.
char LetterOf(const std::string& field) { return field.size() == 1 ? field[0] : 0; }

// Degrees and minutes from a latText/lonText written earlier.
void SplitDegrees(const char* text, int& deg, float& min)
{
    double x = std::strtod(text, nullptr);
    if (!std::isfinite(x) || std::fabs(x) > 2.0e9)
        x = 0;
    long long whole = static_cast<long long>(x);
    deg = static_cast<int>(whole / 100);
    min = static_cast<float>(x - deg * 100.0);
}

} // namespace

bool NmeaChecksumMatches(const std::string& text, size_t from)
{
    unsigned x = 0;
    size_t i = from;
    for (; i < text.size() && text[i] != '*' && !IsLineEnd(text[i]); ++i)
        x ^= static_cast<unsigned char>(text[i]);
    if (i + 2 >= text.size() || text[i] != '*')
        return false;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", x & 0xFF);
    return text[i + 1] == hex[0] && text[i + 2] == hex[1];
}

bool NmeaCheckSum(const char* talker, const char* sentence, size_t length)
{
    std::string t(talker ? talker : "");
    t.append(sentence, length);
    // A sentence counts once its line has ended, with CR LF or a bare LF.
    if (t.find('*') == std::string::npos || t.find_first_of("\r\n") == std::string::npos)
        return false;
    return NmeaChecksumMatches(t, 0);
}

CGpsi::CGpsi() : rxBuffer(new unsigned char[rxBufferSize]), serialPort(new SerialPort) {}

CGpsi::~CGpsi()
{
    if (portOpen)
        serialPort->Close();
    delete serialPort;
    delete[] rxBuffer;
}

bool CGpsi::SetDevicePath(const wxString& portName, bool showMessages, wxString* path)
{
    wxString p = portName;
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4"};
    bool mapped = false;
    for (int i = 0; i < 4; ++i)
        if (portName == names[i]) {
            p = wxString::Format("/dev/cua%d", i);
            mapped = true;
        }
    if (!mapped && showMessages)
        TellUser(MessageNotice("Only COM1- COM4 allowed in UNIX"));
    if (path)
        *path = p;
    const wxScopedCharBuffer bytes = p.mb_str();
    size_t n = bytes.data() ? std::strlen(bytes.data()) : 0;
    if (n == 0 || n >= sizeof devicePath)
        return false;
    std::memcpy(devicePath, bytes.data(), n + 1);
    return true;
}

int CGpsi::Open() { return OpenPort(true); }

int CGpsi::OpenPort(bool showMessages)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    wxString port = config ? config->Read("Com Port", "NONE") : wxString("NONE");
    if (port == "NONE" || port == "Orlasight USB" || port == "TCP/IP")
        return -1;
    if (!SetDevicePath(port, showMessages))
        return 1; // a path longer than devicePath is refused like a failed open
    // Opened at once: opening a port never waits, and a pause before it
    // would let a second command in while this one is half done.
    SerialSettings settings; // 19200 baud, 8N1, no RTS/CTS
    if (serialPort->Open(devicePath, settings) < 0)
        return 1;
    serialPort->SetBaudRate(4800);
    if (serialPort->GetSettingsText(portSettings, sizeof portSettings) == -1)
        return -1;
    portOpen = true;
    return 0;
}

void CGpsi::ReadGps(bool mayReopen)
{
    if (!portOpen && mayReopen)
        OpenPort(false);
    long n = serialPort->Read(rxBuffer, rxBufferSize);
    if (n > 0)
        nmeaText.append(reinterpret_cast<const char*>(rxBuffer), static_cast<size_t>(n));
    // A port whose device has gone is closed, to be opened again as a port
    // that did not open is.
    if (n < 0 && portOpen) {
        serialPort->Close();
        portOpen = false;
    }
}

bool CGpsi::CheckSum(const std::string& sentence) const
{
    return NmeaCheckSum("GP", sentence.data(), sentence.size());
}

void CGpsi::DecodeGPS()
{
    std::memcpy(utcTime, "000000", 6);
    fixValid = false;
    std::string work;
    work.swap(nmeaText);

    // The position as the sentences of this batch left it; a field that a
    // sentence leaves empty, or does not reach, keeps the value before it.
    float latV = std::strtof(latText, nullptr);
    float lonV = std::strtof(lonText, nullptr);
    char ns = latNS, ew = lonEW;
    char status = 'V';

    // hhmmss from a time read as a number (092750.00 gives "092750").
    auto setTimeNumber = [&](float t) {
        if (!(t >= 0 && t < 1e6f))
            return;
        char tmp[16];
        std::snprintf(tmp, sizeof tmp, "%06d", static_cast<int>(t));
        std::memcpy(utcTime, tmp, 6);
    };
    auto convertPosition = [&]() {
        std::snprintf(latText, sizeof latText, "%.7g", static_cast<double>(latV));
        std::snprintf(lonText, sizeof lonText, "%.8g", static_cast<double>(lonV));
        latNS = ns;
        lonEW = ew;
        fixLat = ToDegrees(latV);
        fixLon = ToDegrees(lonV);
        if (latNS == 'S')
            fixLat = -fixLat;
        if (lonEW == 'W')
            fixLon = -fixLon;
    };
    // A latitude or longitude counts only together with its hemisphere letter:
    // a sentence without a fix sends empty fields, and the reader must not take
    // a comma for the letter.
    auto takePosition = [&](float la, char n, float lo, char e) {
        if ((n == 'N' || n == 'S') && std::isfinite(la)) {
            latV = la;
            ns = n;
        }
        if ((e == 'E' || e == 'W') && std::isfinite(lo)) {
            lonV = lo;
            ew = e;
        }
        convertPosition();
    };

    size_t pos = 0;
    while (work.size() - pos > kMinBatch) {
        const size_t wlen = std::min(kWindow, work.size() - pos);
        const std::string window = work.substr(pos, wlen);
        const char* w = window.c_str();
        const bool star = window.find('*') != std::string::npos;
        const std::string tag = TagOf(w, wlen);
        char tagBuf[4];

        if (tag == "GLL" && star) {
            float t, la = latV, lo = lonV;
            char n = 0, e = 0;
            if (std::sscanf(w, "%3s,%f,%c,%f,%c,%f", tagBuf, &la, &n, &lo, &e, &t) >= 6)
                setTimeNumber(t);
            takePosition(la, n, lo, e);
            pos += 25;
        } else if (tag == "XTE") {
            // Two status letters, the distance as received up to its comma, and
            // the letter to steer by.
            const std::vector<std::string> f = FieldsOf(w, wlen);
            if (f.size() > 3 && !f[3].empty()) {
                std::memset(xte, 0, sizeof xte);
                std::memcpy(xte, f[3].data(), std::min(f[3].size(), sizeof xte));
            }
            if (f.size() > 4 && (f[4] == "L" || f[4] == "R"))
                xteSteer = f[4][0];
            pos += 16;
        } else if (tag == "RMC" && star) {
            char talker[3] = "GP";
            if (pos >= 2) {
                talker[0] = work[pos - 2];
                talker[1] = work[pos - 1];
            }
            if (!NmeaCheckSum(talker, w, wlen)) {
                pos += 40;
                continue;
            }
            // Time, status, latitude, N/S, longitude, E/W, speed, course, date.
            const std::vector<std::string> f = FieldsOf(w, wlen);
            auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
            float number;
            if (ReadNumber(field(1), number))
                setTimeNumber(number);
            if (LetterOf(field(2)))
                status = LetterOf(field(2));
            fixValid = status == 'A';
            float la = latV, lo = lonV;
            const char n = ReadNumber(field(3), la) ? LetterOf(field(4)) : 0;
            const char e = ReadNumber(field(5), lo) ? LetterOf(field(6)) : 0;
            takePosition(la, n, lo, e);
            ReadNumber(field(7), speed);
            ReadNumber(field(8), course);
            const std::string date = field(9);
            if (date.size() >= 6 && std::all_of(date.begin(), date.begin() + 6, [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                })) {
                std::memcpy(utcDay, date.data(), 2);
                std::memcpy(utcMonth, date.data() + 2, 2);
                // 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
                std::memcpy(utcYear, date[4] > '7' ? "19" : "20", 2);
                std::memcpy(utcYear + 2, date.data() + 4, 2);
            }
            // Remove this sentence up to its line end, so that the next sentence
            // (maybe an RMC with another status) is still decoded.
            size_t end = pos;
            while (end < work.size() && !IsLineEnd(work[end]))
                ++end;
            if (end < work.size() && work[end] == '\r')
                ++end;
            if (end < work.size() && work[end] == '\n')
                ++end;
            pos = std::max(end, pos + 1);
        } else if (tag == "GGA" && star) {
            float t, la = latV, lo = lonV;
            char n = 0, e = 0;
            if (std::sscanf(w, "%3s,%f,%f,%c,%f,%c", tagBuf, &t, &la, &n, &lo, &e) >= 2)
                setTimeNumber(t);
            takePosition(la, n, lo, e);
            pos += 40;
        } else {
            pos += 1;
        }
    }

    SplitDegrees(latText, latDeg, latMin);
    SplitDegrees(lonText, lonDeg, lonMin);
    latHemi = latNS ? wxString(latNS) : wxString();
    lonHemi = lonEW ? wxString(lonEW) : wxString();
}
