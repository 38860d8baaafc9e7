/*
 * Turns raw bytes from a serial port or a TCP link into AIS target records. ReadAIS appends
 * received bytes to receivedText as Latin-1, and TakeReceivedLines cuts complete lines from it.
 * Process checks each line's checksum, holds the first half of a two-sentence type 5 message until
 * its second half arrives, then decodes the six-bit payload into sixBitBuffer. The Positon, Base
 * and Ship readers pull bit fields from that buffer, and Store files the result in the targets
 * table by MMSI. Open, Close, FeedDown, ReopenSerial, ConnectFeed and KeepFeedConnecting manage
 * the source, sharing portName, portOpen, connected, tcpLink and feedWasUp.
 */
#include "AIS.h"

#include "ExchangeQueue.h"
#include "NoticeSink.h"
#include "SerialPort.h"

#include <cstdio>
#include <cstring>
#include <wx/config.h>

namespace {

// The received text as bytes; a character above 255 cannot come from a
// port or a feed, so such a line is refused (empty result).
std::string Latin1(const wxString& s)
{
    std::string out;
    out.reserve(s.length());
    for (wxString::const_iterator it = s.begin(); it != s.end(); ++it) {
        wxUniChar c = *it;
        if (c.GetValue() > 255)
            return std::string();
        out += static_cast<char>(c.GetValue());
    }
    return out;
}

// Returns 1 only for a line that starts with '!', contains '*' and whose checksum
// NmeaChecksumMatches accepts from index 1. Otherwise it returns 0, including for an empty or
// refused (non-Latin-1) line.
int CheckSumOf(const std::string& s)
{
    if (s.empty() || s[0] != '!' || s.find('*') == std::string::npos)
        return 0;
    return NmeaChecksumMatches(s, 1) ? 1 : 0;
}

// Fields 3 and 4 (sequential message id and channel) of the sentence that
// starts at from.
std::string IdAndChannel(const std::string& s, size_t from)
{
    size_t a = from;
    // Skips past three commas from the '!'. For "!AIVDM,2,1,3,B,..." the result runs from the '3'
    // through the comma after the channel, giving "3,B,".
    for (int commas = 0; a < s.size() && commas < 3; ++a)
        if (s[a] == ',')
            ++commas;
    size_t b = a;
    for (int commas = 0; b < s.size() && commas < 2; ++b)
        if (s[b] == ',')
            ++commas;
    return s.substr(a, b - a);
}

bool ContainsAny(const std::string& s, const char* const* texts, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (s.find(texts[i]) != std::string::npos)
            return true;
    return false;
}

int Signed(unsigned int value, int bits)
{
    // Reads the top bit of the field as a two's-complement sign. For example, a 28-bit value
    // 0xFFFFFFF gives -1.
    if (value & (1u << (bits - 1)))
        return static_cast<int>(value) - (1 << bits);
    return static_cast<int>(value);
}

// Shortest payloads, in characters, that hold every field a type is read for.
const int kMinPositionChars = 24;
const int kMinBaseChars = 23;
const int kMinShipChars = 51;

} // namespace

wxDateTime AisNever()
{
    // Made once: building a local time asks the C library for the time zone,
    // which reads the zone file again each time.
    static const wxDateTime never(1, wxDateTime::Feb, 0, 0, 0, 0);
    // Year 0 lies before year 1, so AisIsNever reports this value as never.
    return never;
}

bool AisIsNever(const wxDateTime& time)
{
    // Year 0 is all that comes before year 1: a comparison, where asking for
    // the year would convert the time to local time for every message filed.
    static const wxDateTime yearOne(1, wxDateTime::Jan, 1, 0, 0, 0);
    return !time.IsValid() || time.IsEarlierThan(yearOne);
}

void TakeReceivedLines(wxString& received, std::vector<wxString>& lines)
{
    size_t start = 0;
    for (;;) {
        size_t lf = received.find('\n', start);
        if (lf == wxString::npos)
            break;
        size_t end = lf;
        // A CR is stripped only when it comes just before the LF. "A\r\nB\nC" yields "A" and "B",
        // and "C" stays for the next call.
        if (end > start && received[end - 1] == '\r')
            --end;
        lines.push_back(received.substr(start, end - start));
        start = lf + 1;
    }
    received.erase(0, start);
    // Only the newest characters are kept, so the start of an overlong partial line is lost.
    if (received.length() > CAIS::kMaxPartialLine)
        received.erase(0, received.length() - CAIS::kMaxPartialLine);
}

CAIS::CAIS()
    : serialBuffer(new unsigned char[kSerialBufferSize]), callSignText(new wxString),
      nameText(new wxString), destinationText(new wxString),
      socketBuffer(new char[kSocketBufferSize]), sixBitBuffer(new unsigned char[kSixBitValues]())
{
    // ClearAIS sets every slot's mmsi to 0, so the table starts with all slots free and the held
    // half and received text empty.
    ClearAIS();
    connected = false;
}

CAIS::~CAIS()
{
    // Close runs before the buffers are freed, and it also drops any TCP link.
    Close();
    delete[] serialBuffer;
    delete[] socketBuffer;
    delete[] sixBitBuffer;
    delete callSignText;
    delete nameText;
    delete destinationText;
}

bool CAIS::SourceChosen(const wxString& port) { return !port.empty() && port != "NONE"; }

int CAIS::Open(bool waitForServer)
{
    Close(); // a new source: whatever was open goes, the feed is connected afresh
    wxConfigBase* config = wxConfigBase::Get(false);
    // With no config object, the source counts as "NONE", and Open shows the "no source" box.
    portName = config ? config->Read("AIS Port", "NONE") : wxString("NONE");
    if (!SourceChosen(portName)) {
        TellUser(MessageNotice("No AIS source chosen: choose a COM port or TCP/IP for the AIS "
                               "receiver."));
        return -1;
    }
    if (portName == "TCP/IP") {
        host = config ? config->Read("AIS IP", "127.0.0.1") : wxString("127.0.0.1");
        portText = config ? config->Read("AIS IPPort", "2114") : wxString("2114");
        // Inside another exchange no wait may start, nor should it queue
        // behind it: the view's tick connects it.
        if (!waitForServer || ExchangeQueue::Busy())
            return 0;
        bool made = false;
        {
            // The turn lives only in this block, so it ends before any message box is shown.
            ExchangeQueue::Turn turn("AIS connection");
            made = ConnectFeed();
        }
        if (made)
            return 0;
        // Told once the turn has ended: what was kept meanwhile goes while
        // the box waits for its OK.
        TellUser(MessageNotice("Could not connect to the AIS server\n"));
        return -1;
    }
    wxString path;
    bool fits = SetDevicePath(portName, true, &path);
    // From here on, portName holds the path SetDevicePath gave back, and FeedName shows that path.
    portName = path;
    SerialSettings settings; // 8N1, no RTS/CTS
    if (!fits || serialPort->Open(devicePath, settings) < 0) {
        TellUser(MessageNotice(" Sorry - " + portName + " Port busy"));
        return -1;
    }
    serialPort->SetBaudRate(38400);
    if (serialPort->GetSettingsText(portSettings, sizeof portSettings) == -1)
        return -1;
    portOpen = true;
    feedWasUp = true;
    return 0;
}

void CAIS::Close()
{
    serialPort->Close();
    portOpen = false;
    // The link is dropped, not closed for reuse: a connect of it still
    // waited for (ConnectFeed holds it) then finds it is no longer this
    // receiver's. The next connect makes a fresh one.
    if (tcpLink)
        tcpLink->Close();
    tcpLink.reset();
    connected = false;
    feedWasUp = false;
}

bool CAIS::FeedDown()
{
    // For a serial source the only test is whether the port is open. ReadAIS clears portOpen when
    // a read fails.
    if (SerialSource())
        return !portOpen;
    // With no source chosen, the feed never counts as down, so there is nothing to reconnect.
    if (portName != "TCP/IP")
        return false;
    if (connected && tcpLink->Lost()) {
        // The link is closed but kept, so KeepFeedConnecting reuses the same SocketLink object.
        tcpLink->Close();
        connected = false;
    }
    return !connected;
}

bool CAIS::SerialSource() const { return SourceChosen(portName) && portName != "TCP/IP"; }

wxString CAIS::FeedName() const { return SerialSource() ? portName : host + ":" + portText; }

bool CAIS::ReopenSerial()
{
    // Returns portOpen unchanged when the port is already open or the source is not serial, so a
    // TCP or "NONE" source gives false.
    if (!SerialSource() || portOpen)
        return portOpen;
    SerialSettings settings; // 8N1, no RTS/CTS
    if (serialPort->Open(devicePath, settings) < 0)
        return false;
    serialPort->SetBaudRate(38400);
    serialPort->GetSettingsText(portSettings, sizeof portSettings);
    portOpen = true;
    feedWasUp = true;
    return true;
}

bool CAIS::ConnectFeed()
{
    if (portName != "TCP/IP")
        return false;
    if (connected)
        return true;
    if (!tcpLink)
        tcpLink = std::make_shared<SocketLink>();
    // The connect lets events run, and one of them may close this source:
    // the link is held through the connect, and a connection it makes for a
    // source closed meanwhile is let go.
    const std::shared_ptr<SocketLink> link = tcpLink;
    const unsigned short port = PortFromText(portText);
    // A port text that PortFromText turns into 0 is refused without a connect attempt.
    if (port == 0 || !link->Connect(host, port))
        return false;
    // Close resets tcpLink, so a Close run by an event during Connect leaves link pointing at a
    // link this receiver no longer holds.
    if (link != tcpLink) {
        link->Close();
        return false;
    }
    connected = true;
    feedWasUp = true;
    return true;
}

bool CAIS::KeepFeedConnecting()
{
    if (portName != "TCP/IP")
        return false;
    if (!connected) {
        if (!tcpLink)
            tcpLink = std::make_shared<SocketLink>();
        connected = tcpLink->KeepConnecting(host, PortFromText(portText));
        // feedWasUp is only ever set here, never cleared; Close alone clears it.
        feedWasUp = feedWasUp || connected;
    }
    return connected;
}

void CAIS::ReadAIS()
{
    if (portName == "TCP/IP") {
        if (!connected)
            return;
        std::string text;
        ReadLinkWaiting(*tcpLink, socketBuffer, kSocketBufferSize - 1, text);
        // ISO-8859-1 maps each byte to one character, so Latin1 later gets back the same bytes.
        if (!text.empty())
            receivedText += wxString(text.data(), wxConvISO8859_1, text.size());
        return;
    }
    long n = serialPort->Read(serialBuffer, kSerialBufferSize);
    if (n > 0)
        receivedText += wxString(reinterpret_cast<const char*>(serialBuffer), wxConvISO8859_1,
                                 static_cast<size_t>(n));
    // A port whose device has gone is closed: the feed is down until the
    // view's tick opens it again.
    if (n < 0 && portOpen) {
        serialPort->Close();
        portOpen = false;
    }
}

void CAIS::ClearSlot(AISLog& slot)
{
    // Both times are set to never, so the next report for this slot counts as its first and sets
    // firstSeen.
    slot.firstSeen = AisNever();
    slot.lastSeen = AisNever();
    slot.imo = slot.firstLat = slot.firstLon = slot.mmsi = slot.lat = slot.lon = 0;
    slot.baseYear = slot.baseMonth = slot.baseDay = slot.baseHour = slot.baseMinute = 0;
    slot.sog = slot.cog = slot.navStatus = slot.heading = slot.utcSecond = 0;
    slot.callSign.clear();
    slot.name.clear();
    slot.destination.clear();
    slot.shipType = slot.etaMonth = slot.etaDay = slot.etaHour = slot.etaMinute = slot.draught = 0;
}

void CAIS::ClearAIS()
{
    for (AISLog& slot : targets)
        ClearSlot(slot);
    // Besides the table, this drops the held first half and any partial line, so a half from
    // before the clear never pairs with a later line.
    pendingPart = false;
    pendingSentence.clear();
    receivedText.clear();
}

int CAIS::ACheckSum(const wxString& sentence) { return CheckSumOf(Latin1(sentence)); }

int CAIS::DecodeString(const wxString& payload)
{
    // The buffer is cleared first, so values past the payload read as 0. GetABits gives those as
    // '@', which Store turns into spaces.
    std::memset(sixBitBuffer, 0, kSixBitValues);
    const std::string p = Latin1(payload);
    if (p.size() > static_cast<size_t>(kSixBitValues))
        return 0; // longer than any message decoded here: ignored
    for (size_t i = 0; i < p.size(); ++i) {
        // These steps map an armoured character to its six-bit value. '0' (48) gives 88 then 128,
        // so 0. 'W' (87) gives 127 then 167, so 39. '`' (96) gives 136 then 168, so 40. 'w' (119)
        // gives 159 then 191, so 63.
        unsigned v = (static_cast<unsigned char>(p[i]) + 40u) & 255u;
        v += v <= 128 ? 40 : 32;
        sixBitBuffer[i] = static_cast<unsigned char>(v & 63u);
    }
    return static_cast<int>(p.size());
}

int CAIS::DecodeLine(const std::string& text, int* count)
{
    *count = 0;
    std::memset(sixBitBuffer, 0, kSixBitValues);
    size_t comma = text.find(',');
    if (comma == std::string::npos || comma + 1 >= text.size())
        return 0;
    char digit = text[comma + 1];
    // The fragment count is the digit after the first comma. A non-digit or '0' gives no
    // fragments, so the payload stays empty and the count is 0.
    int fragments = digit >= '1' && digit <= '9' ? digit - '0' : 0;
    std::string payload;
    size_t start = 0;
    for (int f = 0; f < fragments; ++f) {
        // "!AIVDM,1,1," is 11 characters long, so start+11 is the sequential id field. Skipping
        // two commas (id and channel) lands on the payload.
        size_t at = start + 11;
        for (int skip = 0; skip < 2 && at < text.size(); ++skip) {
            size_t c = text.find(',', at);
            at = c == std::string::npos ? text.size() : c + 1;
        }
        if (at >= text.size())
            break;
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            break; // no comma after the payload: not a sentence
        payload.append(text, at, end - at);
        if (payload.size() > static_cast<size_t>(kSixBitValues))
            return 0;
        // Each later fragment starts at the next '!', as in the held first half followed by the
        // second.
        start = text.find('!', start + 1);
        if (start == std::string::npos)
            break;
    }
    *count = DecodeString(wxString(payload.data(), wxConvISO8859_1, payload.size()));
    return *count;
}

unsigned char* CAIS::DecodeAISSentence(const wxString& sentences, int* count)
{
    int n = 0;
    // The return value is sixBitBuffer itself, so the next decode overwrites what the caller
    // holds.
    DecodeLine(Latin1(sentences), &n);
    if (count)
        *count = n;
    return sixBitBuffer;
}

unsigned int CAIS::GetBits(const unsigned char* buffer, int length, int start)
{
    // Lengths are capped at 30 bits so the value fits in an unsigned int. Any request outside the
    // 1200 bits of the buffer returns 0.
    if (!buffer || length < 1 || length > 30 || start < 0 || start + length > kSixBitValues * 6)
        return 0;
    unsigned int value = 0;
    for (int bit = start; bit < start + length; ++bit)
        value = (value << 1) | ((buffer[bit / 6] >> (5 - bit % 6)) & 1u);
    return value;
}

wxString CAIS::GetABits(const unsigned char* buffer, int length, int start)
{
    wxString text;
    for (int bit = start; bit + 6 <= start + length; bit += 6) {
        unsigned v = GetBits(buffer, 6, bit);
        // Six-bit values 0-31 become '@'..'_' and 32-63 stay as ' '..'?'. For example, 1 gives 'A'
        // and 32 gives a space.
        text += static_cast<wxChar>(v < 32 ? v + 64 : v);
    }
    return text;
}

int CAIS::PositonReport(const unsigned char* buffer, int count, int* mmsi, int* lat, int* lon,
                        int* sog, int* cog, int* status, int* heading, int* second)
{
    // Counts below 24 characters (144 bits) fall short of the last field, which ends at bit 143,
    // so no report is made.
    if (count < kMinPositionChars)
        return 0;
    *mmsi = static_cast<int>(GetBits(buffer, 30, 8));
    *status = static_cast<int>(GetBits(buffer, 4, 38));
    *sog = static_cast<int>(GetBits(buffer, 10, 50));
    *lon = Signed(GetBits(buffer, 28, 61), 28);
    *lat = Signed(GetBits(buffer, 27, 89), 27);
    *cog = static_cast<int>(GetBits(buffer, 12, 116));
    *heading = static_cast<int>(GetBits(buffer, 9, 128));
    *second = static_cast<int>(GetBits(buffer, 6, 137));
    return 1;
}

int CAIS::BasePositonReport(const unsigned char* buffer, int count, int* mmsi, int* lat, int* lon,
                            int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    // 23 characters are 138 bits, which covers the latitude field ending at bit 134.
    if (count < kMinBaseChars)
        return 0;
    *mmsi = static_cast<int>(GetBits(buffer, 30, 8));
    *year = static_cast<int>(GetBits(buffer, 14, 38));
    *month = static_cast<int>(GetBits(buffer, 4, 52));
    *day = static_cast<int>(GetBits(buffer, 5, 56));
    *hour = static_cast<int>(GetBits(buffer, 5, 61));
    *minute = static_cast<int>(GetBits(buffer, 6, 66));
    *second = static_cast<int>(GetBits(buffer, 6, 72));
    *lon = Signed(GetBits(buffer, 28, 79), 28);
    *lat = Signed(GetBits(buffer, 27, 107), 27);
    return 1;
}

int CAIS::ShipReport(const unsigned char* buffer, int count, int* mmsi, int* imo,
                     wxString* callSign, wxString* name, int* shipType, int* etaMonth, int* etaDay,
                     int* etaHour, int* etaMinute, int* draught, wxString* destination)
{
    if (count < kMinShipChars)
        return 0;
    *mmsi = static_cast<int>(GetBits(buffer, 30, 8));
    *imo = static_cast<int>(GetBits(buffer, 30, 40));
    *callSign = GetABits(buffer, 42, 70);
    *name = GetABits(buffer, 120, 112);
    *shipType = static_cast<int>(GetBits(buffer, 8, 232));
    *etaMonth = static_cast<int>(GetBits(buffer, 4, 274));
    *etaDay = static_cast<int>(GetBits(buffer, 5, 278));
    *etaHour = static_cast<int>(GetBits(buffer, 5, 283));
    *etaMinute = static_cast<int>(GetBits(buffer, 6, 288));
    *draught = static_cast<int>(GetBits(buffer, 8, 294));
    *destination = GetABits(buffer, 120, 302);
    return 1;
}

int CAIS::Store(const AisReport& r, const wxDateTime& now)
{
    if (r.mmsi == 0)
        return -1;
    int slot = -1;
    // The search takes the first slot that either already holds this MMSI or is free, whichever
    // comes first.
    for (int i = 0; i < kTargets && slot < 0; ++i)
        if (targets[i].mmsi == r.mmsi || targets[i].mmsi == 0)
            slot = i;
    if (slot < 0) { // full: the target heard longest ago gives way
        // An eviction clears the chosen slot, so the new target starts with fresh first-seen data.
        // Among equal lastSeen times, the lowest slot gives way.
        slot = 0;
        for (int i = 1; i < kTargets; ++i)
            if (targets[i].lastSeen.IsEarlierThan(targets[slot].lastSeen))
                slot = i;
        ClearSlot(targets[slot]);
    }
    AISLog& t = targets[slot];
    if (t.mmsi == 0)
        t.mmsi = r.mmsi;
    const bool first = AisIsNever(t.firstSeen);
    // A type 5 report sets firstSeen but not firstLat/firstLon, so a later position report for the
    // slot does not count as first.
    if (r.type == 5) {
        if (first)
            t.firstSeen = now;
        t.lastSeen = now;
        t.imo = r.imo;
        t.callSign = r.callSign;
        t.callSign.Replace("@", " ");
        t.name = r.name;
        t.name.Replace("@", " ");
        t.destination = r.destination;
        t.destination.Replace("@", " ");
        t.shipType = r.shipType;
        t.etaMonth = r.etaMonth;
        t.etaDay = r.etaDay;
        t.etaHour = r.etaHour;
        t.etaMinute = r.etaMinute;
        t.draught = r.draught;
        return slot;
    }
    if (first) {
        t.firstLat = r.lat;
        t.firstLon = r.lon;
        t.firstSeen = now;
    }
    t.lastSeen = now;
    t.lat = r.lat;
    t.lon = r.lon;
    if (r.type == 4) {
        t.name = "Base Station";
        t.cog = t.sog = t.heading = t.utcSecond = 0;
        // Base stations get navStatus 10, and their motion fields are zeroed.
        t.navStatus = 10;
        t.baseYear = r.year;
        t.baseMonth = r.month;
        t.baseDay = r.day;
        t.baseHour = r.hour;
        t.baseMinute = r.minute;
    } else {
        t.cog = r.cog;
        t.sog = r.sog;
        t.navStatus = r.navStatus;
        t.heading = r.heading;
        t.utcSecond = r.utcSecond;
    }
    return slot;
}

void CAIS::Process(const wxString& line) { Process(line, wxDateTime::Now()); }

void CAIS::Process(const wxString& line, const wxDateTime& now)
{
    const std::string s = Latin1(line);
    // A line that fails the checksum leaves pendingPart untouched, so a bad line between the
    // halves does not break the pair.
    if (!CheckSumOf(s))
        return; // a held first sentence stays held
    int count = 0;
    AisReport r;
    if (pendingPart) {
        pendingPart = false;
        const std::string held = Latin1(pendingSentence);
        // Only a "2,1" half held from before followed by a "2,2" line makes a pair. In every other
        // case the held half is dropped below.
        size_t second = s.find("!AIVDM,2,2");
        size_t first = held.find("!AIVDM,2,1");
        // The halves belong together only with the same message id and channel;
        // else the held half is dropped, so two interleaved messages never
        // make one record of two ships.
        if (second != std::string::npos && first != std::string::npos &&
            IdAndChannel(s, second) == IdAndChannel(held, first)) {
            DecodeLine(held + s, &count);
            r.type = 5;
            if (ShipReport(sixBitBuffer, count, &r.mmsi, &r.imo, callSignText, nameText,
                           &r.shipType, &r.etaMonth, &r.etaDay, &r.etaHour, &r.etaMinute,
                           &r.draught, destinationText)) {
                r.callSign = *callSignText;
                r.name = *nameText;
                r.destination = *destinationText;
                Store(r, now);
            }
        }
        pendingSentence.clear();
    }
    // Index 14 is the comma before the payload and 15 its first character: in
    // "!AIVDM,2,1,3,B,5..." a one-character id and a payload starting '5' (type 5) are required.
    if (s.find("!AIVDM,2,1") != std::string::npos && s.size() > 15 && s[14] == ',' &&
        s[15] == '5') {
        pendingPart = true;
        pendingSentence = line;
        return;
    }
    // Matches single-sentence messages with an empty id on channel A, B, 1 or 2 whose payload
    // starts with '1', '2' or '3'. A lone second half matches nothing and is ignored.
    static const char* const positions[] = {
        "!AIVDM,1,1,,B,3", "!AIVDM,1,1,,B,2", "!AIVDM,1,1,,B,1", "!AIVDM,1,1,,A,3",
        "!AIVDM,1,1,,A,2", "!AIVDM,1,1,,A,1", "!AIVDM,1,1,,2,3", "!AIVDM,1,1,,2,2",
        "!AIVDM,1,1,,2,1", "!AIVDM,1,1,,1,3", "!AIVDM,1,1,,1,2", "!AIVDM,1,1,,1,1"};
    static const char* const bases[] = {"!AIVDM,1,1,,B,4", "!AIVDM,1,1,,A,4", "!AIVDM,1,1,,2,4",
                                        "!AIVDM,1,1,,1,4"};
    if (ContainsAny(s, positions, 12)) {
        DecodeLine(s, &count);
        r.type = 1;
        if (PositonReport(sixBitBuffer, count, &r.mmsi, &r.lat, &r.lon, &r.sog, &r.cog,
                          &r.navStatus, &r.heading, &r.utcSecond))
            Store(r, now);
    } else if (ContainsAny(s, bases, 4)) {
        DecodeLine(s, &count);
        r.type = 4;
        if (BasePositonReport(sixBitBuffer, count, &r.mmsi, &r.lat, &r.lon, &r.year, &r.month,
                              &r.day, &r.hour, &r.minute, &r.second))
            Store(r, now);
    }
}
