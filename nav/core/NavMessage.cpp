/*
 * Keeps one process-wide handler in a function-local static; ShowNavMessage calls it, or sends the
 * text to the wx log while none is installed.
 */
#include "NavMessage.h"

#include <utility>
#include <wx/log.h>

static NavMessageHandler &CurrentHandler() {
  static NavMessageHandler handler;
  return handler;
}

NavMessageHandler SetNavMessageHandler(NavMessageHandler handler) {
  NavMessageHandler old = std::move(CurrentHandler());
  CurrentHandler() = std::move(handler);
  return old;
}

void ShowNavMessage(const wxString &text) {
  if (CurrentHandler())
    CurrentHandler()(text);
  else
    wxLogMessage("%s", text);
}
