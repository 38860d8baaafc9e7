// Messages that the receivers show to the user ("Only COM1- COM4 allowed in
// UNIX", "Could not connect to the AIS server\n", ...). The receivers are
// display-free, so the program installs a handler that shows each text in a
// message box with the caption "Message"; tests install one that records.
#ifndef NAV_NAVMESSAGE_H
#define NAV_NAVMESSAGE_H

#include <functional>
#include <wx/string.h>

using NavMessageHandler = std::function<void(const wxString &text)>;

// Installs the handler and returns the one it replaces. An empty handler
// sends the texts to the wx log.
NavMessageHandler SetNavMessageHandler(NavMessageHandler handler);
void ShowNavMessage(const wxString &text);

#endif
