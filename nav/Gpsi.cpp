/*
 * Reads NMEA text from a serial port and decodes it into the last fix. OpenPort turns the
 * configured port name into a device path and opens it. ReadGps appends whatever the port yields
 * to nmeaText. DecodeGPS consumes that buffer, scans it for GLL, XTE, RMC and GGA sentences, and
 * writes position, time, date, speed, course and cross-track fields. The free checksum functions
 * XOR a sentence's characters and compare the result with the two hex digits after '*'.
 */
#include "Gpsi.h"

#include "NavMessage.h"
#include "SerialPort.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <wx/config.h>

namespace {

const size_t kWindow = 80;   // characters looked at per step
const size_t kMinBatch = 63; // a rest this short is not decoded

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// First word of up to three characters, leading white space skipped (what a
// scanf "%3s" reads).
std::string TagOf(const char *w, size_t n) {
  size_t i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(w[i])))
    ++i;
  std::string tag;
  while (i < n && tag.size() < 3 && w[i] && !std::isspace(static_cast<unsigned char>(w[i])))
    tag += w[i++];
  return tag;
}

// ddmm.mmmm as read to decimal degrees, in single precision.
float ToDegrees(float v) {
  // Example: 4916.45 gives d = 49 and 49 + 0.1645 / 60 * 100, about 49.2742 degrees.
  float d = std::trunc(v / 100.0f);
  return d + ((v / 100.0f) - d) / 60.0f * 100.0f;
}

// Degrees and minutes from a latText/lonText written earlier.
void SplitDegrees(const char *text, int &deg, float &min) {
  // Example: "4916.45" gives deg 49 and min 16.45; non-finite or very large values count as 0, so
  // the conversion to long long stays in range.
  double x = std::strtod(text, nullptr);
  if (!std::isfinite(x) || std::fabs(x) > 2.0e9)
    x = 0;
  long long whole = static_cast<long long>(x);
  deg = static_cast<int>(whole / 100);
  min = static_cast<float>(x - deg * 100.0);
}

} // namespace

bool NmeaChecksumMatches(const std::string &text, size_t from) {
  unsigned x = 0;
  size_t i = from;
  // Example: "AB*03" XORs 0x41 and 0x42 to 0x03, which matches the "03" after the star.
  for (; i < text.size() && text[i] != '*' && !IsLineEnd(text[i]); ++i)
    x ^= static_cast<unsigned char>(text[i]);
  // Two characters must follow '*', and the sum is written in upper-case hex, so lower-case digits
  // never match.
  if (i + 2 >= text.size() || text[i] != '*')
    return false;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", x & 0xFF);
  return text[i + 1] == hex[0] && text[i + 2] == hex[1];
}

bool NmeaCheckSum(const char *talker, const char *sentence, size_t length) {
  std::string t(talker ? talker : "");
  t.append(sentence, length);
  // The talker is prepended because the sentence text starts at the tag; a '*' and a carriage
  // return must both be present before the sum is checked.
  if (t.find('*') == std::string::npos || t.find('\r') == std::string::npos)
    return false;
  return NmeaChecksumMatches(t, 0);
}

CGpsi::CGpsi() : rxBuffer(new unsigned char[rxBufferSize]), serialPort(new SerialPort) {}

CGpsi::~CGpsi() {
  if (portOpen)
    serialPort->Close();
  delete serialPort;
  delete[] rxBuffer;
}

bool CGpsi::SetDevicePath(const wxString &portName, bool showMessages, wxString *path) {
  wxString p = portName;
  static const char *const names[] = {"COM1", "COM2", "COM3", "COM4"};
  bool mapped = false;
  for (int i = 0; i < 4; ++i)
    if (portName == names[i]) {
      // COM1 to COM4 become /dev/cua0 to /dev/cua3; any other name is used as the path unchanged.
      p = wxString::Format("/dev/cua%d", i);
      mapped = true;
    }
  if (!mapped && showMessages)
    ShowNavMessage("Only COM1- COM4 allowed in UNIX");
  if (path)
    *path = p;
  const wxScopedCharBuffer bytes = p.mb_str();
  size_t n = bytes.data() ? std::strlen(bytes.data()) : 0;
  // The path plus its terminator must fit in devicePath; an empty or too long path leaves
  // devicePath as it was.
  if (n == 0 || n >= sizeof devicePath)
    return false;
  std::memcpy(devicePath, bytes.data(), n + 1);
  return true;
}

int CGpsi::Open() { return OpenPort(true); }

int CGpsi::OpenPort(bool showMessages) {
  wxConfigBase *config = wxConfigBase::Get(false);
  wxString port = config ? config->Read("Com Port", "NONE") : wxString("NONE");
  // These sources are not serial ports, so -1 tells the caller there is nothing to open.
  if (port == "NONE" || port == "Orlasight USB" || port == "TCP/IP")
    return -1;
  if (!SetDevicePath(port, showMessages))
    return 1; // a path longer than devicePath is refused like a failed open
  SerialSettings settings; // 19200 baud, 8N1, no RTS/CTS
  // Waits one second before every open attempt, including the silent reopens from ReadGps.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (serialPort->Open(devicePath, settings) < 0)
    return 1;
  // The port opens with the default settings and is then switched to 4800 baud.
  serialPort->SetBaudRate(4800);
  if (serialPort->GetSettingsText(portSettings, sizeof portSettings) == -1)
    return -1;
  // portOpen is set only after full success, so ReadGps keeps retrying until then whenever
  // mayReopen is given.
  portOpen = true;
  return 0;
}

void CGpsi::ReadGps(bool mayReopen) {
  if (!portOpen && mayReopen)
    OpenPort(false);
  long n = serialPort->Read(rxBuffer, rxBufferSize);
  if (n > 0)
    nmeaText.append(reinterpret_cast<const char *>(rxBuffer), static_cast<size_t>(n));
}

bool CGpsi::CheckSum(const std::string &sentence) const {
  return NmeaCheckSum("GP", sentence.data(), sentence.size());
}

void CGpsi::DecodeGPS() {
  // Time and fix flag are reset for every batch; a batch without a time-bearing sentence leaves
  // utcTime at "000000".
  std::memcpy(utcTime, "000000", 6);
  fixValid = false;
  std::string work;
  // The whole buffer is taken and nmeaText is left empty; text remaining when the loop stops is
  // not put back.
  work.swap(nmeaText);

  // What the sentences of this batch read; a field that a layout does not
  // reach keeps the value read before it.
  float latV = std::strtof(latText, nullptr);
  float lonV = std::strtof(lonText, nullptr);
  char ns = latNS, ew = lonEW;
  char status = 'V';

  auto setTimeNumber = [&](float t) {
    // The range check also rejects NaN. Because "%6i" pads, 5 gives five spaces then 5, and
    // 123519.0 gives "123519".
    if (!(t > -1e9f && t < 1e9f))
      return;
    char tmp[32];
    std::snprintf(tmp, sizeof tmp, "%6i", static_cast<int>(t));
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

  size_t pos = 0;
  // Stepping stops once 63 or fewer characters remain; each step looks at up to 80 characters from
  // pos.
  while (work.size() - pos > kMinBatch) {
    const size_t wlen = std::min(kWindow, work.size() - pos);
    const std::string window = work.substr(pos, wlen);
    const char *w = window.c_str();
    const bool star = window.find('*') != std::string::npos;
    const std::string tag = TagOf(w, wlen);
    char tagBuf[4];

    if (tag == "GLL" && star) {
      float t;
      int n = std::sscanf(w, "%3s,%f,%c,%f,%c,%f", tagBuf, &latV, &ns, &lonV, &ew, &t);
      if (n >= 6)
        setTimeNumber(t);
      convertPosition();
      // After a match the scan jumps a fixed distance (GLL 25, XTE 16, GGA 40), and the rest of
      // the sentence is passed one character at a time.
      pos += 25;
    } else if (tag == "XTE") {
      char s1, s2, x[4], steer;
      int n = std::sscanf(w, "%3s,%c,%c,%4c,%c", tagBuf, &s1, &s2, x, &steer);
      if (n >= 4)
        std::memcpy(xte, x, 4);
      if (n >= 5)
        xteSteer = steer;
      pos += 16;
    } else if (tag == "RMC" && star) {
      char talker[3] = "GP";
      // The two characters before the tag are the talker, as in "GPRMC"; at the very start of the
      // buffer "GP" is assumed.
      if (pos >= 2) {
        talker[0] = work[pos - 2];
        talker[1] = work[pos - 1];
      }
      // A bad checksum skips 40 characters without touching any field.
      if (!NmeaCheckSum(talker, w, wlen)) {
        pos += 40;
        continue;
      }
      char time6[6], day[2], month[2], year[2];
      float speedV = speed, courseV = course, timeV = 0;
      std::memcpy(time6, utcTime, 6);
      std::memcpy(day, utcDay, 2);
      std::memcpy(month, utcMonth, 2);
      std::memcpy(year, utcYear + 2, 2);
      // Layout A: empty course field; B: course given; C: time as a number.
      int n = std::sscanf(w, "%3s,%6c,%c,%f,%c,%f,%c,%f,,%2c%2c%2c", tagBuf, time6, &status, &latV,
                          &ns, &lonV, &ew, &speedV, day, month, year);
      bool timeAsText = true;
      int converted = 0; // fields after the tag that were read, in layout B/C order
      // Layout A reads 11 items when the course field is empty, so course becomes 0. converted is
      // set to 11 to line up with layout B, where course is item 8 and day, month and year are
      // items 9 to 11.
      if (n > 10) {
        courseV = 0;
        converted = 11;
      } else {
        n = std::sscanf(w, "%3s,%6c,%c,%f,%c,%f,%c,%f,%f,%2c%2c%2c", tagBuf, time6, &status, &latV,
                        &ns, &lonV, &ew, &speedV, &courseV, day, month, year);
        if (n > 10) {
          converted = n - 1;
        } else {
          std::string c = window;
          // Layout C: each ",," becomes ",0.00," so empty fields read as 0 and the time reads as a
          // number; the search resumes after the 6 inserted characters.
          for (size_t at = c.find(",,"); at != std::string::npos; at = c.find(",,", at + 6))
            c.replace(at, 2, ",0.00,");
          n = std::sscanf(c.c_str(), "%3s,%f,%c,%f,%c,%f,%c,%f,%f,%2c%2c%2c", tagBuf, &timeV, &status,
                          &latV, &ns, &lonV, &ew, &speedV, &courseV, day, month, year);
          converted = n - 1;
          timeAsText = false;
        }
      }
      if (converted >= 1) {
        if (timeAsText)
          std::memcpy(utcTime, time6, 6);
        else
          setTimeNumber(timeV);
      }
      // status keeps the last value read in this batch, 'V' if none, so only an 'A' marks the fix
      // valid.
      fixValid = status == 'A';
      if (converted >= 11) {
        std::memcpy(utcDay, day, 2);
        std::memcpy(utcMonth, month, 2);
        // The century comes from the first year digit: 8 or 9 gives 19, any other digit gives 20.
        utcYear[0] = year[0] > '7' ? '1' : '2';
        utcYear[1] = year[0] > '7' ? '9' : '0';
        std::memcpy(utcYear + 2, year, 2);
      } else {
        // Without a year, day and month are still taken as far as they were read.
        if (converted >= 9)
          std::memcpy(utcDay, day, 2);
        if (converted >= 10)
          std::memcpy(utcMonth, month, 2);
      }
      convertPosition();
      speed = speedV;
      course = courseV;
      // Remove this sentence up to its line end, so that the next sentence
      // (maybe an RMC with another status) is still decoded.
      size_t end = pos;
      while (end < work.size() && !IsLineEnd(work[end]))
        ++end;
      if (end < work.size() && work[end] == '\r')
        ++end;
      if (end < work.size() && work[end] == '\n')
        ++end;
      // The max ensures the scan always advances by at least one character.
      pos = std::max(end, pos + 1);
    } else if (tag == "GGA" && star) {
      float t;
      // GGA puts the time first, then latitude and longitude.
      int n = std::sscanf(w, "%3s,%f,%f,%c,%f,%c", tagBuf, &t, &latV, &ns, &lonV, &ew);
      if (n >= 2)
        setTimeNumber(t);
      convertPosition();
      pos += 40;
    } else {
      // No known tag at this position, so move one character and try again.
      pos += 1;
    }
  }

  SplitDegrees(latText, latDeg, latMin);
  SplitDegrees(lonText, lonDeg, lonMin);
  // A zero hemisphere character gives an empty string rather than a NUL character.
  latHemi = latNS ? wxString(latNS) : wxString();
  lonHemi = lonEW ? wxString(lonEW) : wxString();
}
