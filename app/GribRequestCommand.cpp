#include "GribRequestCommand.h"

#include "App.h"
#include "Document.h"
#include "Email.h"
#include "ExchangeQueue.h"
#include "GribRequest.h"
#include "MainFrame.h"
#include "MailChecks.h"
#include "NoticeSink.h"
#include "SMTPConnection.h"
#include "SMTPMessage.h"
#include "Settings.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

bool ReadFlag(const wxConfigBase& config, const wxString& key, const wxString& defaultValue)
{
    return config.Read(key, defaultValue).StartsWith("T");
}

// The text of the box for the first address that could add a header line
// or an SMTP command (or, for the reply address, has no "@"); empty when
// all are plain.
wxString AddressProblem(const CEmail& dialog)
{
    if (!IsPlainEmailAddress(dialog.email))
        return "You should enter a valid return EMail address - Please try again!";
    if (!IsPlainEmailAddress(dialog.robotAddress))
        return "You should enter a valid EMail address of the GRIB request robot - Please try "
               "again!";
    if (!IsPlainHostName(dialog.smtp))
        return "You should enter a valid SMTP server name - Please try again!";
    return wxString();
}

// The request itself, when its turn has come.
void SendGribRequest(WXTervaloDoc& doc);

} // namespace

GribService ReadGribService(const wxConfigBase& config)
{
    GribService service;
    service.smtpHost = config.Read("GRIBSMTP", kGribServiceSmtpHost);
    service.robotAddress = config.Read("GRIBROBOT", kGribServiceRobotAddress);
    return service;
}

void LoadRequestSettings(const wxConfigBase& config, const GribService& service, CEmail& dialog)
{
    dialog.choice = config.Read("CHOICE", "3Day Forecast");
    dialog.wind = ReadFlag(config, "BWIND", "TRUE");
    dialog.waves = ReadFlag(config, "BWAVES", "FALSE");
    dialog.pres = ReadFlag(config, "BPRES", "FALSE");
    dialog.precip = ReadFlag(config, "BPRECIP", "FALSE");
    dialog.radius = config.Read("RADIUS", "1200 Miles");
    dialog.email = config.Read("EMAIL", "");
    dialog.smtp = config.Read("SMTP", service.smtpHost);
    dialog.port = config.Read("SMTPPOrt", "25");
    dialog.user = config.Read("SMTPuser", "");
    dialog.pass = config.Read("SMTPpass", "");
}

void StoreRequestSettings(wxConfigBase& config, const CEmail& dialog)
{
    config.Write("PRODUCT", wxString());
    config.Write("CHOICE", dialog.choice);
    config.Write("RADIUS", dialog.radius);
    config.Write("EMAIL", dialog.email);
    config.Write("SMTP", dialog.smtp);
    config.Write("SMTPPort", dialog.port);
    config.Write("SMTPuser", dialog.user);
    config.Write("SMTPpass", dialog.pass);
    config.Write("GRIBROBOT", dialog.robotAddress);
    config.Write("BWIND", FlagText(dialog.wind));
    config.Write("BWAVES", FlagText(dialog.waves));
    config.Write("BPRES", FlagText(dialog.pres));
    config.Write("BPRECIP", FlagText(dialog.precip));
    // Keep the choices even if the program does not end normally.
    config.Flush();
}

void RequestGribForDocument(WXTervaloDoc& doc)
{
    // One exchange at a time, and never inside another's wait (the hourly
    // upload's, say), where the request could not wait for its server with
    // the windows alive: it then waits its turn and starts once that one has
    // ended. Said in the status bar: a box would hold the other wait until
    // its OK. Should the chart window close meanwhile, its request goes
    // with it.
    if (!ExchangeQueue::RunOrQueue("GRIB request", &doc, [&doc] { SendGribRequest(doc); }))
        TellUser(StatusNotice(ExchangeQueue::WaitingText("GRIB request")));
}

namespace {

void SendGribRequest(WXTervaloDoc& doc)
{
    WXTervaloApp& app = wxGetApp();
    wxCHECK_RET(app.config, "the configuration is made at start-up");
    wxConfigBase& config = *app.config;

    CSMTPConnection connection;
    CEmail dialog(app.GetMainFrame(), wxID_ANY, "request a GRIB File");
    const GribService service = ReadGribService(config);
    dialog.SetServiceAddresses(service.smtpHost, service.robotAddress);
    LoadRequestSettings(config, service, dialog);
    if (dialog.smtp == "localhost") {
        dialog.GetSmtp()->Disable();
        dialog.GetPort()->Disable();
    }
    if (app.smtpFromCommandLine)
        dialog.GetLocalhost()->Disable();

    if (dialog.ShowModal() != wxID_OK)
        return;

    StoreRequestSettings(config, dialog);
    const wxString requestLine =
        BuildRequestLine(doc.ownLat, doc.ownLon, dialog.radius, dialog.choice, dialog.wind,
                         dialog.waves, dialog.pres, dialog.precip);

    // The addresses and the server go into mail headers and SMTP commands:
    // only plain ones, so nothing can add a line of its own.
    const wxString problem = AddressProblem(dialog);
    if (!problem.empty()) {
        TellUser(BoxNotice(problem, "Invalid Email", wxOK | wxICON_ERROR));
        return;
    }

    connection.SetTimeout(5000);
    doc.smtpHost = dialog.smtp;
    const int port = LeadingPortNumber(dialog.port);

    // The exchange lets events run while it waits (ticks, repaints): the
    // windows take no commands meanwhile, so no second request starts and no
    // chart window closes under this one.
    wxBusyCursor busy;
    wxWindowDisabler noCommandsMeanwhile;
    if (!connection.Connect(doc.smtpHost, port, dialog.user, dialog.pass)) {
        // A server that fell silent has been named in a box of its own.
        if (!connection.TimedOut())
            TellUser(BoxNotice("Verify your SMTP mail setting is correct.", "Send Mail failed.",
                               wxOK | wxCENTRE));
        return;
    }

    CSMTPMessage message;
    message.From = CSMTPAddress("Vendrel", dialog.email);
    message.ReplyTo = CSMTPAddress("Vendrel", dialog.email);
    CSMTPAddress robot("Grib Robot", dialog.robotAddress);
    message.AddRecipient(robot, CSMTPMessage::TO);
    message.Subject = requestLine;
    message.AddBody(" ");

    if (!connection.SendMessagex(message)) {
        if (!connection.TimedOut())
            TellUser(BoxNotice("SMTP ERROR", connection.GetLastCommandResponse(), wxOK | wxCENTRE));
        connection.Disconnect();
        return;
    }
    connection.Disconnect();
    TellUser(BoxNotice("Your request has been sent - please check your Email in a few minutes.\n"
                       "You may need to do a Send/Recieve with your Email system" +
                           requestLine,
                       "Mail Sent", wxOK | wxCENTRE));
}

} // namespace
