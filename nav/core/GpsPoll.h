// The display-free part of the main frame's one-second GPS tick and of the
// GPS port dialog: which source a port name means, what one tick does with
// the receiver and the TCP link, and what the frame must show and pass on.
#pragma once

#include "Gpsi.h"
#include "NavLink.h"

#include <functional>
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
    // Pass the update event 6002 on to the current view.
    bool passViewTick = false;
};

// One tick of the GPS source. gpsTick and gpsConnected are the frame's
// fields; buffer is the frame's gpsBuffer. A TCP source that is not connected
// is tried once per tick after pauseBeforeConnect (one second in the program,
// with the windows alive; a source switched off meanwhile is not connected);
// a pause that returns false (refused inside another exchange's wait) or a
// failed connect ends the tick without a view tick and without a message.
// A serial port that is not open is retried only on the first tick of each
// cycle, quietly, and not inside another exchange's wait. TCP data are read
// while they wait, up to 64 KB per tick.
GpsTickResult RunGpsTick(const wxString& gpsPort, const wxString& gpsHost,
                         const wxString& gpsIpPort, int& gpsTick, bool& gpsConnected, CGpsi& gps,
                         NavLink& link, char* buffer, size_t bufferSize,
                         const std::function<bool()>& pauseBeforeConnect);
