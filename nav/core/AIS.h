// The AIS receiver: reads "!AIVDM" sentences from a serial port (38400 baud)
// or a TCP feed and keeps what message types 1-3 (position report), 4 (base
// station) and 5 (static and voyage data, two sentences) say in a table of
// 300 targets keyed by MMSI.
#pragma once

#include "Gpsi.h"
#include "SocketLink.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

// One decoded message of type 1-5; which fields count depends on the type.
struct AisReport {
    int type = 0;
    int mmsi = 0;
    int lat = 0, lon = 0; // 1/10000 minute, north and east positive
    int sog = 0, cog = 0, navStatus = 0, heading = 0, utcSecond = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int imo = 0, shipType = 0, etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0, draught = 0;
    wxString callSign, name, destination;
};

class CAIS : public CGpsi {
public:
    struct AISLog {
        wxDateTime firstSeen; // "never" while its year is 0
        wxDateTime lastSeen;
        int imo;
        int firstLat;
        int firstLon;
        int mmsi; // 0: free slot; the first free slot ends the used part
        int lat;
        int lon;
        int baseYear;
        int baseMonth;
        int baseDay;
        int baseHour;
        int baseMinute;
        int sog;
        int cog;
        int navStatus;
        int heading;
        int utcSecond;
        wxString callSign;
        wxString name;
        wxString destination;
        int shipType;
        int etaMonth;
        int etaDay;
        int etaHour;
        int etaMinute;
        int draught;
    };

    static constexpr int kTargets = 300;
    static constexpr int kSixBitValues = 200;
    static constexpr size_t kSerialBufferSize = 64000;
    static constexpr size_t kSocketBufferSize = 10000;
    // A remainder of received text without a line end is cut to this size.
    static constexpr size_t kMaxPartialLine = 4096;

    CAIS();
    ~CAIS() override;

    // Opens the source of "AIS Port": 0 opened, -1 failed (a message was
    // shown; one box alone when no source is chosen). A TCP source is
    // connected at once, the user waiting for it with the windows alive and
    // the exchange's turn held (ExchangeQueue) for the connect alone. While
    // another exchange runs or waits, where no wait may start, or when the
    // caller asks it not to wait (a chart window being made, whose AIS stays
    // on whatever the outcome), it opens with the feed down and the view's
    // tick connects it without waiting. The connect lets events run: the
    // caller keeps this receiver alive meanwhile.
    int Open(bool waitForServer = true);
    // Closes the source of the last Open. The TCP link is dropped, and a
    // connect of it under way with it.
    void Close();
    // Whether a port name names a source ("NONE" and an empty name do not).
    static bool SourceChosen(const wxString& port);

    // The feed, kept by the view's tick while AIS is on.
    // The TCP source was opened (or tried) and is not connected, or the
    // serial port is not open (its device went away while it was read, or
    // was not there when AIS was switched on at start-up). A TCP feed found
    // broken (its peer closed it) is closed first, to be connected again.
    bool FeedDown();
    // The source of the last Open is a serial port (not TCP, not none).
    bool SerialSource() const;
    // What the user knows the feed by: the device path, or "host:port".
    wxString FeedName() const;
    // The source of the last Open has been up (connected, or its port open)
    // at some time since: a feed down now was lost, not yet made.
    bool FeedWasUp() const { return feedWasUp; }
    // One quiet try to open the serial port of the last Open again, with no
    // box when it fails; true when it is open.
    bool ReopenSerial();
    // One quiet try to connect the TCP source of the last Open (its host
    // and port), waiting for it with events running, with no box when it
    // fails; true when connected. A connection made for a source closed
    // meanwhile is let go.
    bool ConnectFeed();
    // One step towards connecting the TCP source of the last Open, never
    // waiting (SocketLink::KeepConnecting): the view's tick takes it once a
    // second while the feed is down. Quiet; true once connected.
    bool KeepFeedConnecting();
    // Appends what the source has waiting to receivedText; never waits.
    void ReadAIS();
    // One received line without its line end, filed as heard at now. The
    // first form reads the clock itself; a caller with many lines reads it
    // once and passes it to each (reading the local time asks the C library
    // for the time zone, which reads the zone file again).
    void Process(const wxString& line);
    void Process(const wxString& line, const wxDateTime& now);
    void ClearAIS();
    int ACheckSum(const wxString& sentence);
    unsigned char* DecodeAISSentence(const wxString& sentences, int* count);
    int DecodeString(const wxString& payload);
    unsigned int GetBits(const unsigned char* buffer, int length, int start);
    wxString GetABits(const unsigned char* buffer, int length, int start);
    int PositonReport(const unsigned char* buffer, int count, int* mmsi, int* lat, int* lon,
                      int* sog, int* cog, int* status, int* heading, int* second);
    int BasePositonReport(const unsigned char* buffer, int count, int* mmsi, int* lat, int* lon,
                          int* year, int* month, int* day, int* hour, int* minute, int* second);
    int ShipReport(const unsigned char* buffer, int count, int* mmsi, int* imo, wxString* callSign,
                   wxString* name, int* shipType, int* etaMonth, int* etaDay, int* etaHour,
                   int* etaMinute, int* draught, wxString* destination);

    // Files a decoded report in the table: its MMSI's slot, else the first
    // free slot, else (table full) the slot heard longest ago. MMSI 0 is
    // ignored. Returns the slot, or -1.
    int Store(const AisReport& report, const wxDateTime& now);

    wxString receivedText;
    unsigned char* serialBuffer = nullptr;
    bool pendingPart = false;
    wxString pendingSentence;
    wxString* callSignText = nullptr;
    wxString* nameText = nullptr;
    wxString* destinationText = nullptr;
    wxString host;
    wxString portText;
    // Shared, so that a connect waited for keeps it alive (ConnectFeed); none
    // until the first connect of a TCP source and after Close.
    std::shared_ptr<SocketLink> tcpLink;
    char* socketBuffer = nullptr;
    bool connected = false;
    wxString portName;
    AISLog targets[kTargets];
    unsigned char* sixBitBuffer = nullptr;

private:
    void ClearSlot(AISLog& slot);
    bool feedWasUp = false; // see FeedWasUp; cleared by Close
    int DecodeLine(const std::string& text, int* count);
};

// "never" in the target table: 1 February of year 0.
wxDateTime AisNever();
bool AisIsNever(const wxDateTime& time);

// Takes the complete lines (ended by CR LF or a bare LF) from the front of
// received, without their line ends, into lines. The rest stays for the next
// call, cut to its last CAIS::kMaxPartialLine characters so that a feed
// without line ends cannot grow it.
void TakeReceivedLines(wxString& received, std::vector<wxString>& lines);
