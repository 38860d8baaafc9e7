// The request line that asks the e-mail GRIB service for a forecast file,
// and the service's built-in addresses. No GUI: the request dialog fills
// the arguments from its controls.
#pragma once

#include <wx/string.h>

// Built-in defaults of the service's SMTP server and request robot. Both
// are settings ("GRIBSMTP", "GRIBROBOT", the robot also edited in the
// request dialog) that override these; the defaults lie
// in the reserved .invalid domain so that nothing is ever sent to a real
// host unless the user configures one.
extern const char* const kGribServiceSmtpHost;
extern const char* const kGribServiceRobotAddress;

// The text of an entry up to its first blank ("3day Forecast" gives
// "3day"); the whole text when it has no blank.
wxString RequestWord(const wxString& entry);

// "%i%c:%i%c:%s %s %s": latitude and longitude truncated toward zero, then
// "N"/"S" and "E"/"W" by sign, the radius word and the file-type word, and
// "Wind," "Waves," "Pres," "Precip," for the ticked products. A position
// that is not a number counts as 0.
wxString BuildRequestLine(double latitude, double longitude, const wxString& radius,
                          const wxString& fileType, bool wind, bool waves, bool pres, bool precip);

// The decimal number at the start of a text ("25", "587 submission"), 0
// when there is none. Saturates at 99999, so an overlong number stays an
// invalid port instead of wrapping.
int LeadingPortNumber(const wxString& text);
