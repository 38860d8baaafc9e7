// The GRIB request command of a chart window: the request dialog, its
// settings in the configuration, the request line from the own position,
// and the request mail over SMTP, with a message box for every outcome.
#pragma once

#include <wx/string.h>

class CEmail;
class WXTervaloDoc;
class wxConfigBase;

// The service's SMTP server ("GRIBSMTP") and request robot ("GRIBROBOT"),
// each with its built-in default when the setting is absent. The robot is
// shown and edited in the request dialog, which stores it again.
struct GribService {
    wxString smtpHost;
    wxString robotAddress;
};
GribService ReadGribService(const wxConfigBase& config);

// The dialog's fields from the settings, each with its default; the
// server defaults to the service's.
void LoadRequestSettings(const wxConfigBase& config, const GribService& service, CEmail& dialog);
// The dialog's fields, the robot's address among them, into the settings
// ("SMTPpass" stays in memory: the configuration never writes it to the
// file), then the file is written.
void StoreRequestSettings(wxConfigBase& config, const CEmail& dialog);

// The whole command for one document: shows the dialog, stores the
// choices, checks the addresses (the user's, the robot's, the server) and
// sends the request line as the subject of a mail to the robot the dialog
// names. Every box goes to the notice sink. Only the exchange with the
// server holds the exchanges' turn (ExchangeQueue): the dialog comes before
// it, and the boxes of the exchange and its outcome after it, so an upload
// kept meanwhile never waits for the user. Asked for while another exchange
// runs or waits (the hourly upload), it waits its turn, told in the status
// bar, and its dialog comes up when that one has ended.
void RequestGribForDocument(WXTervaloDoc& doc);
