// The own vessel's NMEA 0183 GPS receiver: opens the serial port named by the
// setting "Com Port", gathers the text that arrives and decodes the sentences
// GLL, GGA, RMC and XTE into one last fix.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

class SerialPort;

class CGpsi {
public:
    CGpsi();
    virtual ~CGpsi();
    CGpsi(const CGpsi&) = delete;
    CGpsi& operator=(const CGpsi&) = delete;

    // Opens the port of "Com Port" at 4800 baud 8N1, at once and without
    // waiting: 0 opened, 1 the device does not open, -1 no serial port
    // chosen or its settings cannot be read.
    int Open();
    // Reads what is waiting (at most 64000 bytes, never blocks) and appends it
    // to nmeaText. While the port is not open it is first reopened quietly when
    // mayReopen is set; the caller decides how often that is worth a try.
    void ReadGps(bool mayReopen = true);
    // The NMEA checksum of a sentence given without "$" and talker letters,
    // the talker taken as "GP".
    bool CheckSum(const std::string& sentence) const;
    // Decodes all of nmeaText into the fix and empties it. Empty fields leave
    // the stored values as they were; a hemisphere is only ever N, S, E or W.
    void DecodeGPS();

    float latMin = 0;
    wxString latHemi;
    int latDeg = 0;
    int lonDeg = 0;
    wxString lonHemi;
    float lonMin = 0;
    bool portOpen = false;
    char portSettings[80] = {};
    char devicePath[35] = {};
    std::string nmeaText;
    unsigned char* rxBuffer = nullptr; // 64000 bytes
    SerialPort* serialPort = nullptr;
    float fixLat = 0, fixLon = 0;
    char latText[17] = {};
    char latNS = 0;
    char lonText[18] = {};
    char lonEW = 0;
    char xte[4] = {}; // distance as received, zero-filled when shorter; no terminating zero
    char xteSteer = 0;
    char utcTime[6] = {}; // hhmmss, no terminating zero
    char utcDay[2] = {};
    char utcMonth[2] = {};
    char utcYear[4] = {};
    bool fixValid = false;
    float course = 0;
    float speed = 0;

    static constexpr size_t rxBufferSize = 64000;

protected:
    // Maps a port name to its device path: "COM1".."COM4" to /dev/cua0..3,
    // any other name is used as it is (after the message box when asked).
    // Returns false when the path does not fit devicePath.
    bool SetDevicePath(const wxString& portName, bool showMessages, wxString* path = nullptr);

private:
    // What Open returns; a quiet open (no messages) for a reopen.
    int OpenPort(bool showMessages);
};

// The NMEA checksum of text = talker letters + sentence: the XOR of the
// characters up to the first '*', CR or LF, compared as two upper-case hex
// digits with the two characters after that stop. False when there is no '*'
// or no line end (CR LF or a bare LF), or fewer than two characters follow
// the stop.
bool NmeaCheckSum(const char* talker, const char* sentence, size_t length);
// True when the characters from `from` up to the '*' (or the line end) XOR
// to the two upper-case hex digits after the '*'.
bool NmeaChecksumMatches(const std::string& text, size_t from);
