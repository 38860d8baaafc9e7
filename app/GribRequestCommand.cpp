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

#include <utility>
#include <vector>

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

// What the request mail needs once the dialog has closed.
struct RequestMail {
    wxString from;  // the user's address, for replies
    wxString robot; // the request robot's address
    wxString user, pass;
    int port = 0;
    wxString line; // the request line, the mail's subject
};

// Holds back the boxes told while it lives, for its owner to show later;
// lines for the status bar go on at once.
class BoxesHeldBack : public NoticeSink {
public:
    BoxesHeldBack() : previous(SetNoticeSink(this)) {}
    ~BoxesHeldBack() override { SetNoticeSink(previous); }
    BoxesHeldBack(const BoxesHeldBack&) = delete;
    BoxesHeldBack& operator=(const BoxesHeldBack&) = delete;

    void Tell(const Notice& notice) override
    {
        if (notice.kind == Notice::Kind::Box || !previous)
            boxes.push_back(notice);
        else
            previous->Tell(notice);
    }

    std::vector<Notice> boxes;

private:
    NoticeSink* previous;
};

// The dialog, the settings, the checks, then the mail.
void AskAndSendGribRequest(WXTervaloDoc& doc);
// The exchange with the server; every outcome is told in a box.
void SendRequestMail(const wxString& host, const RequestMail& mail);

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
    // Never inside another exchange (the hourly upload's wait, say): the
    // dialog would hold that exchange until it closed, and the request could
    // not wait for its server with the windows alive. The command then waits
    // its turn, told in the status bar (a box would hold the other exchange
    // as well), and its dialog comes up once that exchange has ended, after
    // the turn it was given. Should the chart window close meanwhile, its
    // request goes with it.
    if (!ExchangeQueue::Busy()) {
        AskAndSendGribRequest(doc);
        return;
    }
    const auto askAfterTheTurn = [&doc] { doc.CallAfter([&doc] { RequestGribForDocument(doc); }); };
    if (!ExchangeQueue::RunOrQueue("GRIB request", &doc, askAfterTheTurn))
        TellUser(StatusNotice(ExchangeQueue::WaitingText("GRIB request")));
}

namespace {

void AskAndSendGribRequest(WXTervaloDoc& doc)
{
    WXTervaloApp& app = wxGetApp();
    wxCHECK_RET(app.config, "the configuration is made at start-up");
    wxConfigBase& config = *app.config;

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
    RequestMail mail;
    mail.line = BuildRequestLine(doc.ownLat, doc.ownLon, dialog.radius, dialog.choice, dialog.wind,
                                 dialog.waves, dialog.pres, dialog.precip);

    // The addresses and the server go into mail headers and SMTP commands:
    // only plain ones, so nothing can add a line of its own.
    const wxString problem = AddressProblem(dialog);
    if (!problem.empty()) {
        TellUser(BoxNotice(problem, "Invalid Email", wxOK | wxICON_ERROR));
        return;
    }
    mail.from = dialog.email;
    mail.robot = dialog.robotAddress;
    mail.user = dialog.user;
    mail.pass = dialog.pass;
    mail.port = LeadingPortNumber(dialog.port);
    doc.smtpHost = dialog.smtp;

    // The turn is free: nothing ran when the command came, and what ran
    // while the dialog was open has ended with it. It is held for the
    // exchange alone; its boxes, the outcome's among them, are shown once
    // the turn has ended, so whatever was kept meanwhile (an upload) goes
    // while they wait for their OK.
    std::vector<Notice> boxes;
    {
        BoxesHeldBack heldBack;
        ExchangeQueue::Turn turn("GRIB request");
        SendRequestMail(doc.smtpHost, mail);
        boxes = std::move(heldBack.boxes);
    }
    for (const Notice& box : boxes)
        TellUser(box);
}

void SendRequestMail(const wxString& host, const RequestMail& mail)
{
    CSMTPConnection connection;
    connection.SetTimeout(5000);
    // The exchange lets events run while it waits (ticks, repaints): the
    // windows take no commands meanwhile, so no second request starts and no
    // chart window closes under this one.
    wxBusyCursor busy;
    wxWindowDisabler noCommandsMeanwhile;
    if (!connection.Connect(host, mail.port, mail.user, mail.pass)) {
        // A server that fell silent has been named in a box of its own.
        if (!connection.TimedOut())
            TellUser(BoxNotice("Verify your SMTP mail setting is correct.", "Send Mail failed.",
                               wxOK | wxCENTRE));
        return;
    }

    CSMTPMessage message;
    message.From = CSMTPAddress("Vendrel", mail.from);
    message.ReplyTo = CSMTPAddress("Vendrel", mail.from);
    CSMTPAddress robot("Grib Robot", mail.robot);
    message.AddRecipient(robot, CSMTPMessage::TO);
    message.Subject = mail.line;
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
                           mail.line,
                       "Mail Sent", wxOK | wxCENTRE));
}

} // namespace
