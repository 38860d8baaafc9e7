// The display-free part of the main frame's one-second GPS tick and of the
// GPS port dialog: which source a port name means, what one tick does with
// the receiver and the TCP link, and what the frame must show and pass on.
#pragma once

#include "Gpsi.h"
#include "NavLink.h"

#include <vector>
#include <wx/string.h>

enum class GpsSource {
    None,   // "NONE" or "Orlasight USB": nothing is read or decoded
    Serial, // any other name: read through CGpsi::ReadGps
    Tcp     // "TCP/IP"
};

GpsSource GpsSourceOf(const wxString& gpsPort);

// The 38 entries of the port choice: "NONE", "TCP/IP", "COM1".."COM36".
std::vector<wxString> GpsPortChoices();
// The entry to select for a stored port; "NONE" (0) for a name that is not
// among the entries, so the dialog never hands back an empty choice.
int GpsPortChoiceIndex(const wxString& comPort);

// Ticks in one decode cycle: the 15th tick decodes.
const int kGpsTicksPerCycle = 15;

struct GpsTickResult {
    // The TCP link broke: show "GPS Server Connection lost" and put
    // "!!gps off!!" into status field 4. Happens once per lost connection.
    bool connectionLost = false;
};

// One tick of the GPS source; it never waits. gpsTick and gpsConnected are
// the frame's fields; buffer is the frame's gpsBuffer. A TCP source that is
// not connected is kept connecting through the link, one step a tick (a try
// started when one is due, else one look at the try under way); meanwhile
// the fix is not valid, nothing is read and nothing is told. A serial port
// that is not open is retried only on the first tick of each cycle,
// quietly. TCP data are read while they wait, up to 64 KB per tick. The
// view's tick is passed on every tick, whatever the source does.
GpsTickResult RunGpsTick(const wxString& gpsPort, const wxString& gpsHost,
                         const wxString& gpsIpPort, int& gpsTick, bool& gpsConnected, CGpsi& gps,
                         NavLink& link, char* buffer, size_t bufferSize);
