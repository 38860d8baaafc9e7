// Where the hourly AIS upload writes what went wrong: a log of its own that
// never pops up a box (an hourly box at sea helps nobody, and an upload runs
// while the user may be busy with the chart). By default the lines go to
// standard error with their time.
#pragma once

#include <wx/string.h>

class wxLog;

// Writes one failure text as an error to the upload log.
void LogUploadFailure(const wxString& text);

// Puts target in the place of the upload log and returns the one it
// replaces; null puts the standard-error log back. The caller keeps owning
// the target it passes.
wxLog* SetUploadLog(wxLog* target);
