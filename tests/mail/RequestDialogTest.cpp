// The GRIB request dialog and the whole request command of a document under
// the X server: the dialog's controls, its presets from the settings, what
// is stored, and every box of the request against servers on 127.0.0.1
// (Debian's aiosmtpd, a scripted peer, closed ports).
#include "Email.h"
#include "ExchangeQueue.h"
#include "GribRequest.h"
#include "GribRequestCommand.h"
#include "MailGuiHooks.h"
#include "ProgramNotices.h"
#include "SMTPSocket.h"

#include "App.h"
#include "Document.h"
#include "Settings.h"

#include "GuiTest.h"
#include "LoopbackListener.h"
#include "NoticeRecorder.h"
#include "ScriptedSmtpServer.h"
#include "SmtpSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kSentText =
    "Your request has been sent - please check your Email in a few minutes.\n"
    "You may need to do a Send/Recieve with your Email system";

using Box = std::pair<wxString, wxString>; // caption, text

// Clicks a button of the dialog: the event starts at the button and goes up
// to the dialog's table, as a real click does.
void Press(wxDialog& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Answers the request dialog: fills it as showing it would (the init-dialog
// event), lets `act` look and type, then presses `button`.
void AnswerRequest(std::function<void(CEmail&)> act, int button = wxID_OK)
{
    guitest::AnswerNext([act, button](wxDialog& dialog) -> int {
        auto* request = dynamic_cast<CEmail*>(&dialog);
        EXPECT_NE(request, nullptr) << "the first dialog is the request dialog";
        if (!request)
            return wxID_CANCEL;
        request->InitDialog();
        if (act)
            act(*request);
        Press(*request, button);
        return button;
    });
}

class RequestDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's hooks: socket waits let events run, notices are boxes.
        static ProgramNotices boxes;
        static const bool hooks = (InstallMailGuiHooks(), SetNoticeSink(&boxes), true);
        (void)hooks;
        static int counter = 0;
        settingsPath = guitest::TestHome() + wxString::Format("/.KESTA1-request-%d", ++counter);
        wxRemoveFile(settingsPath);
        WXTervaloApp& app = wxGetApp();
        delete app.config;
        app.config = new AppConfig(settingsPath);
        app.smtpFromCommandLine = false;
        doc = std::make_unique<WXTervaloDoc>();
        guitest::ClearAsked();
        guitest::ClearLog();
    }

    wxConfigBase& Config() { return *wxGetApp().config; }

    void Seed(const std::map<wxString, wxString>& values)
    {
        for (const auto& [key, value] : values)
            Config().Write(key, value);
    }

    wxString FileText()
    {
        wxString text;
        wxFFile file(settingsPath, "r");
        if (file.IsOpened())
            file.ReadAll(&text);
        return text;
    }

    // The boxes shown after the request dialog, in order.
    std::vector<Box> Boxes()
    {
        std::vector<Box> boxes;
        const auto& asked = guitest::AskedDialogs();
        EXPECT_FALSE(asked.empty());
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (i == 0) {
                EXPECT_EQ(asked[i].className, "CEmail");
                EXPECT_EQ(asked[i].caption, "request a GRIB File");
                continue;
            }
            boxes.emplace_back(asked[i].caption, asked[i].message);
        }
        return boxes;
    }

    // Sends with the controls set to a server on 127.0.0.1.
    void SendTo(const wxString& port, const wxString& email = "skipper@boat.example")
    {
        AnswerRequest([=](CEmail& d) {
            d.GetEmail()->ChangeValue(email);
            d.GetSmtp()->ChangeValue("127.0.0.1");
            d.GetPort()->ChangeValue(port);
        });
        RequestGribForDocument(*doc);
    }

    wxString settingsPath;
    std::unique_ptr<WXTervaloDoc> doc;
};

// Every control under its id, with its class, label or text, width and
// state as built; every plain text carries 10002.
TEST_F(RequestDialogTest, ControlsAndLabels)
{
    if (!wxHelpProvider::Get())
        wxHelpProvider::Set(new wxSimpleHelpProvider);
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");

    struct Control {
        int id;
        const char* className;
        const char* label; // button or check box label, or the field's text
        int width;         // 0: not fixed; else the least width
        bool enabled;
    };
    const Control controls[] = {
        {wxID_OK, "wxButton", "SUBMIT", 0, true},
        {wxID_CANCEL, "wxButton", "Cancel", 0, true},
        {10003, "wxChoice", "", 100, true},
        {10004, "wxChoice", "", 100, true},
        {10005, "wxCheckBox", "Wind", 0, true},
        {10006, "wxCheckBox", "Waves", 0, true},
        {10007, "wxCheckBox", "Pressure", 0, true},
        {10008, "wxCheckBox", "Precipitation", 0, true},
        {10009, "wxTextCtrl", "", 170, true},
        {10010, "wxTextCtrl", "localhost", 370, true},
        {10011, "wxTextCtrl", "25", 80, true},
        {10012, "wxTextCtrl", "", 80, false},
        {10013, "wxTextCtrl", "", 80, false},
        {10014, "wxButton", "RVK GRIB SMTP SERVER", 0, true},
        {10016, "wxTextCtrl", "", 370, true},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.id);
        wxWindow* w = dialog.FindWindow(c.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetClassInfo()->GetClassName(), wxString(c.className));
        if (auto* text = dynamic_cast<wxTextCtrl*>(w)) {
            EXPECT_EQ(text->GetValue(), c.label);
        } else if (!dynamic_cast<wxChoice*>(w)) {
            EXPECT_EQ(w->GetLabel(), c.label);
        }
        if (c.width) {
            // At least that wide; wider where the content needs it.
            EXPECT_GE(w->GetMinSize().GetWidth(), c.width);
        }
        EXPECT_EQ(w->IsEnabled(), c.enabled);
    }
    EXPECT_EQ(dialog.GetChoice(), dialog.FindWindow(10003));
    EXPECT_EQ(dialog.GetLocalhost(), dialog.FindWindow(10014));
    EXPECT_EQ(dialog.GetRobot(), dialog.FindWindow(10016));
    EXPECT_EQ(dialog.GetPass(), dialog.FindWindow(10013));
    EXPECT_TRUE(dialog.GetPass()->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(dialog.GetUsername()->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(dialog.GetWind()->GetValue());
    EXPECT_FALSE(dialog.GetWaves()->GetValue() || dialog.GetPres()->GetValue() ||
                 dialog.GetPrecip()->GetValue());
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    EXPECT_EQ(dialog.GetName(), "dialog");

    const wxArrayString types = dialog.GetChoice()->GetStrings();
    EXPECT_EQ(wxJoin(types, '|'), "2day Forecast|3day Forecast|4day Forecast|5day Forecast|"
                                  "7day Forecast|24 hours ahead|36 hours ahead|48 hours ahead|"
                                  "60 hours ahead|72 hours ahead");
    EXPECT_EQ(wxJoin(dialog.GetRadius()->GetStrings(), '|'),
              "2400 Miles|1200 Miles|800 Miles|600 Miles");

    std::vector<wxString> texts;
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            EXPECT_EQ(text->GetId(), 10002) << text->GetLabel();
            texts.push_back(text->GetLabel());
        }
    }
    for (const char* expected :
         {"This form will send a request over the Internet. The reply will be Emailed to you.",
          "1: Select the type of file", "2: Select radius  / Region", "3: Select Product",
          "3: Where would you like this emailed to ?", "The GRIB service's request address",
          "SMTP Port", "Name", "Passwd"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const wxString& t) {
        return t.StartsWith("The SMTP server is the name of the outgoing EMAIL server.\n") &&
               t.Contains("does not use thier server.") &&
               t.EndsWith("For KOVRAX and other local mail servers use local host.");
    }));

    dialog.SetServiceAddresses("relay.grib.invalid", "robot@grib.invalid");
    EXPECT_TRUE(dialog.GetHelpText().StartsWith(
        "You enter the product you want and your Email data here. The email is sent to "
        "robot@grib.invalid. The SMTP server below"));
}

// On the screen, every choice shows each of its entries whole, and the text
// fields their longest usual values, in the font the window has.
TEST_F(RequestDialogTest, ControlsShowTheirContentWhole)
{
    CEmail dialog(nullptr, wxID_ANY, "request a GRIB File");
    dialog.port = "65535";
    dialog.smtp = kGribServiceSmtpHost;
    dialog.robotAddress = kGribServiceRobotAddress;
    dialog.Show();
    dialog.TransferDataToWindow();
    guitest::RunPendingEvents();
    for (wxChoice* choice : {dialog.GetChoice(), dialog.GetRadius()}) {
        for (const wxString& entry : choice->GetStrings()) {
            wxString why;
            EXPECT_TRUE(guitest::ShowsWhole(*choice, entry, &why)) << why;
        }
    }
    for (wxTextCtrl* field : {dialog.GetPort(), dialog.GetSmtp(), dialog.GetRobot()}) {
        wxString why;
        EXPECT_TRUE(guitest::ShowsWhole(*field, field->GetValue(), &why)) << why;
    }
    dialog.Hide();
}

// The dialog as the command shows it, for stored settings and for none.
TEST_F(RequestDialogTest, PresetsFromSettings)
{
    struct Case {
        const char* name;
        std::map<wxString, wxString> stored;
        wxString choice, radius;
        bool wind, waves, pres, precip;
        wxString email, smtp, port, user, pass;
        bool serverFieldsEnabled;
        wxString robot;
    };
    const Case cases[] = {
        {"defaults",
         {},
         "3day Forecast",
         "1200 Miles",
         true,
         false,
         false,
         false,
         "",
         kGribServiceSmtpHost,
         "25",
         "",
         "",
         true,
         kGribServiceRobotAddress},
        {"configured service",
         {{"GRIBSMTP", "relay.grib.invalid"}, {"GRIBROBOT", "weather@robot.invalid"}},
         "3day Forecast",
         "1200 Miles",
         true,
         false,
         false,
         false,
         "",
         "relay.grib.invalid",
         "25",
         "",
         "",
         true,
         "weather@robot.invalid"},
        {"stored, any case",
         {{"CHOICE", "48 HOURS AHEAD"},
          {"RADIUS", "600 miles"},
          {"BWIND", "FALSE"},
          {"BWAVES", "TRUE"},
          {"BPRES", "True"},
          {"BPRECIP", "yes"},
          {"EMAIL", "me@boat.example"},
          {"SMTP", "localhost"},
          {"SMTPPort", "2525"},
          {"SMTPuser", "me"},
          {"SMTPpass", "secret"}},
         "48 hours ahead",
         "600 Miles",
         false,
         true,
         true,
         false,
         "me@boat.example",
         "localhost",
         "2525",
         "me",
         "secret",
         false,
         kGribServiceRobotAddress},
        {"only exactly localhost disables",
         {{"SMTP", "LocalHost"}},
         "3day Forecast",
         "1200 Miles",
         true,
         false,
         false,
         false,
         "",
         "LocalHost",
         "25",
         "",
         "",
         true,
         kGribServiceRobotAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Seed(c.stored);
        Config().Flush();
        const wxString fileBefore = FileText();
        const std::size_t entriesBefore = Config().GetNumberOfEntries();

        bool looked = false;
        AnswerRequest(
            [&](CEmail& d) {
                looked = true;
                EXPECT_EQ(d.GetChoice()->GetStringSelection(), c.choice);
                EXPECT_EQ(d.GetRadius()->GetStringSelection(), c.radius);
                EXPECT_EQ(d.GetWind()->GetValue(), c.wind);
                EXPECT_EQ(d.GetWaves()->GetValue(), c.waves);
                EXPECT_EQ(d.GetPres()->GetValue(), c.pres);
                EXPECT_EQ(d.GetPrecip()->GetValue(), c.precip);
                EXPECT_EQ(d.GetEmail()->GetValue(), c.email);
                EXPECT_EQ(d.GetSmtp()->GetValue(), c.smtp);
                EXPECT_EQ(d.GetPort()->GetValue(), c.port);
                EXPECT_EQ(d.GetUsername()->GetValue(), c.user);
                EXPECT_EQ(d.GetPass()->GetValue(), c.pass);
                EXPECT_EQ(d.GetRobot()->GetValue(), c.robot);
                EXPECT_TRUE(d.GetRobot()->IsEnabled());
                EXPECT_EQ(d.GetSmtp()->IsEnabled(), c.serverFieldsEnabled);
                EXPECT_EQ(d.GetPort()->IsEnabled(), c.serverFieldsEnabled);
                EXPECT_FALSE(d.GetUsername()->IsEnabled());
                EXPECT_FALSE(d.GetPass()->IsEnabled());
                EXPECT_TRUE(d.GetLocalhost()->IsEnabled());
                // Typed, then cancelled: nothing of it may be kept.
                d.GetEmail()->ChangeValue("other@boat.example");
                d.GetWaves()->SetValue(!c.waves);
            },
            wxID_CANCEL);
        RequestGribForDocument(*doc);
        EXPECT_TRUE(looked);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Config().GetNumberOfEntries(), entriesBefore);
        EXPECT_EQ(Config().Read("EMAIL", "none"), c.stored.count("EMAIL") ? c.email : "none");
        EXPECT_FALSE(Config().HasEntry("CHOICE") && !c.stored.count("CHOICE"));
        EXPECT_EQ(FileText(), fileBefore);
        EXPECT_TRUE(doc->smtpHost.empty());
    }
}

// "RVK GRIB SMTP SERVER" puts the configured service host in and opens the
// server fields; a server from the command line keeps the button off.
TEST_F(RequestDialogTest, ServiceServerButton)
{
    Seed({{"SMTP", "localhost"}, {"GRIBSMTP", "relay.grib.invalid"}, {"SMTPuser", "me"}});
    AnswerRequest(
        [](CEmail& d) {
            ASSERT_TRUE(d.GetLocalhost()->IsEnabled());
            Press(d, 10014);
            EXPECT_EQ(d.GetSmtp()->GetValue(), "relay.grib.invalid");
            EXPECT_EQ(d.smtp, "relay.grib.invalid");
            for (int id = 10010; id <= 10013; ++id)
                EXPECT_TRUE(d.FindWindow(id)->IsEnabled()) << id;
            EXPECT_EQ(d.GetUsername()->GetValue(), "me");
        },
        wxID_CANCEL);
    RequestGribForDocument(*doc);

    wxGetApp().smtpFromCommandLine = true;
    Seed({{"SMTP", "mail.from.option"}});
    AnswerRequest(
        [](CEmail& d) {
            EXPECT_FALSE(d.GetLocalhost()->IsEnabled());
            EXPECT_EQ(d.GetSmtp()->GetValue(), "mail.from.option");
            EXPECT_TRUE(d.GetSmtp()->IsEnabled());
        },
        wxID_CANCEL);
    RequestGribForDocument(*doc);
    EXPECT_EQ(Config().Read("SMTP", ""), "mail.from.option");
}

// An address or server that could add a header line or an SMTP command,
// or an address without "@": the settings are stored, one "Invalid Email"
// box that names what is wrong, and no connection is made.
TEST_F(RequestDialogTest, InvalidAddressStoresAndStops)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    const wxString badReturn = "You should enter a valid return EMail address - Please try again!";
    const wxString badRobot =
        "You should enter a valid EMail address of the GRIB request robot - Please try again!";
    const wxString badServer = "You should enter a valid SMTP server name - Please try again!";
    struct Case {
        const char* name;
        wxString email;
        wxString smtp;
        wxString storedRobot; // "" keeps the built-in robot
        wxString typedRobot;  // "" leaves the robot field as shown
        wxString box;
    };
    const Case cases[] = {
        {"no at sign", "abc", "127.0.0.1", "", "", badReturn},
        {"line end in the address", "me@boat.example\r\nBcc:x", "127.0.0.1", "", "", badReturn},
        {"two at signs", "me@boat@example", "127.0.0.1", "", "", badReturn},
        {"display name", "Me <me@boat.example>", "127.0.0.1", "", "", badReturn},
        {"blank in the server", "me@boat.example", "127.0.0.1 x", "", "", badServer},
        {"stored robot with a bracket", "me@boat.example", "127.0.0.1", "robot@grib.invalid>", "",
         badRobot},
        {"robot typed without at sign", "me@boat.example", "127.0.0.1", "", "robot.grib.invalid",
         badRobot},
        {"robot typed with a line end", "me@boat.example", "127.0.0.1", "",
         "robot@grib.invalid\r\nRCPT TO:<x@y>", badRobot},
        {"both addresses bad", "abc", "127.0.0.1", "", "robot", badReturn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (!c.storedRobot.empty())
            Seed({{"GRIBROBOT", c.storedRobot}});
        AnswerRequest([&](CEmail& d) {
            d.GetEmail()->ChangeValue(c.email);
            d.GetSmtp()->ChangeValue(c.smtp);
            d.GetPort()->ChangeValue(wxString::Format("%d", server.port));
            d.GetPres()->SetValue(true);
            if (!c.typedRobot.empty())
                d.GetRobot()->ChangeValue(c.typedRobot);
        });
        RequestGribForDocument(*doc);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Invalid Email", c.box}}));
        EXPECT_EQ(Config().Read("EMAIL", ""), c.email);
        EXPECT_EQ(Config().Read("SMTP", ""), c.smtp);
        const wxString robot = !c.typedRobot.empty()    ? c.typedRobot
                               : !c.storedRobot.empty() ? c.storedRobot
                                                        : wxString(kGribServiceRobotAddress);
        EXPECT_EQ(Config().Read("GRIBROBOT", ""), robot);
        EXPECT_EQ(Config().Read("BPRES", ""), "TRUE");
        EXPECT_TRUE(FileText().Contains("BPRES=TRUE"));
        EXPECT_TRUE(doc->smtpHost.empty());
        EXPECT_EQ(server.Accept(100), -1);
    }
}

// A port nobody listens on, one beyond 65535 (which must not wrap onto a
// listening port) and one that is not a number: both boxes, in order.
TEST_F(RequestDialogTest, RefusedPortShowsBothBoxes)
{
    LoopbackListener listening;
    ASSERT_TRUE(listening.ok);
    RefusingPort refusing;
    const int closedPort = refusing.port;
    const wxString ports[] = {wxString::Format("%d", closedPort),
                              wxString::Format("%d", listening.port + 65536), "smtp"};
    for (const wxString& port : ports) {
        SCOPED_TRACE(port);
        SetUp();
        SendTo(port);
        EXPECT_EQ(Boxes(), (std::vector<Box>{{"Message", "Could not connect to the SMTP server\n"},
                                             {"Send Mail failed.",
                                              "Verify your SMTP mail setting is correct."}}));
        EXPECT_EQ(doc->smtpHost, "127.0.0.1");
        EXPECT_EQ(Config().Read("SMTPPort", ""), port);
        EXPECT_EQ(listening.Accept(100), -1);
    }
}

// A server that takes the connection and never says a word: one box that
// names it and the time waited, and nothing logged besides (the log would
// show a window of its own).
TEST_F(RequestDialogTest, SilentServerGetsOneBoxThatSaysWhatHappened)
{
    LoopbackListener silent; // the system completes the connect; nobody answers
    ASSERT_TRUE(silent.ok);
    SendTo(wxString::Format("%d", silent.port));
    guitest::RunPendingEvents();
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"Send Mail failed.",
                                          wxString::Format("127.0.0.1:%d did not greet within 5 s",
                                                           silent.port)}}));
    EXPECT_TRUE(guitest::LoggedProblems().empty()) << guitest::LoggedProblems().front();
}

// A user name or password longer than AUTH PLAIN carries is refused before
// any connection, with the box of a failed connect.
TEST_F(RequestDialogTest, OverlongLoginRefused)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    AnswerRequest([&](CEmail& d) {
        d.GetEmail()->ChangeValue("skipper@boat.example");
        d.GetSmtp()->ChangeValue("127.0.0.1");
        d.GetPort()->ChangeValue(wxString::Format("%d", server.port));
        d.GetUsername()->ChangeValue("skipper");
        d.GetPass()->ChangeValue(wxString('p', 256));
    });
    RequestGribForDocument(*doc);
    EXPECT_EQ(Boxes(), (std::vector<Box>{
                           {"Send Mail failed.", "Verify your SMTP mail setting is correct."}}));
    EXPECT_EQ(server.Accept(100), -1);
}

class RequestSentTest : public RequestDialogTest {
protected:
    void SetUp() override
    {
        RequestDialogTest::SetUp();
        std::string why;
        if (!SinkAvailable(&why))
            GTEST_SKIP() << why;
    }

    static std::vector<std::string> Message(const SmtpSink& sink)
    {
        std::vector<std::string> lines = sink.Lines(1);
        for (int i = 0; i < 20 && std::find(lines.begin(), lines.end(), "END") == lines.end(); ++i)
            lines = sink.Lines(lines.size() + 1);
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// A request from 45.7 N 63.2 W reaches a real server with the request line
// as its subject, and "Mail Sent" shows that line glued on.
TEST_F(RequestSentTest, SentRequestReachesTheServer)
{
    TempFolder folder("isovane-mail");
    SmtpSink sink(folder.Path(), {});
    ASSERT_NE(sink.Port(), 0);
    doc->ownLat = 45.7;
    doc->ownLon = -63.2;
    AnswerRequest([&](CEmail& d) {
        d.GetEmail()->ChangeValue("skipper@boat.example");
        d.GetSmtp()->ChangeValue("127.0.0.1");
        d.GetPort()->ChangeValue(wxString::Format("%d", sink.Port()));
        d.GetPres()->SetValue(true);
    });
    RequestGribForDocument(*doc);

    const wxString line = "45N:63W:1200 3day Wind,Pres,";
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"Mail Sent", kSentText + line}}));
    EXPECT_EQ(doc->smtpHost, "127.0.0.1");

    const std::vector<std::string> lines = Message(sink);
    EXPECT_TRUE(Has(lines, "HEADER Subject \"45N:63W:1200 3day Wind,Pres,\""));
    EXPECT_TRUE(Has(lines, "MAILFROM \"skipper@boat.example\""));
    EXPECT_TRUE(Has(lines, std::string("RCPT \"") + kGribServiceRobotAddress + "\""));
    EXPECT_TRUE(Has(lines, "HEADER From \"Vendrel <skipper@boat.example>\""));
    EXPECT_TRUE(Has(lines, "HEADER Reply-To \"Vendrel <skipper@boat.example>\""));
    EXPECT_TRUE(
        Has(lines, std::string("HEADER To \"Grib Robot <") + kGribServiceRobotAddress + ">\""));
    EXPECT_TRUE(Has(lines, "BODY \" \\r\\n\""));

    const wxString file = FileText();
    for (const char* stored :
         {"EMAIL=skipper@boat.example", "SMTP=127.0.0.1", "CHOICE=3day Forecast",
          "RADIUS=1200 Miles", "BWIND=TRUE", "BPRES=TRUE", "BWAVES=FALSE"})
        EXPECT_TRUE(file.Contains(stored)) << stored;
}

// The robot's address typed into the dialog is where the request goes; it
// is stored and shown by the next request.
TEST_F(RequestSentTest, RequestGoesToTheRobotTheDialogNames)
{
    TempFolder folder("isovane-mail");
    SmtpSink sink(folder.Path(), {});
    ASSERT_NE(sink.Port(), 0);
    AnswerRequest([&](CEmail& d) {
        EXPECT_EQ(d.GetRobot()->GetValue(), kGribServiceRobotAddress);
        d.GetEmail()->ChangeValue("skipper@boat.example");
        d.GetSmtp()->ChangeValue("127.0.0.1");
        d.GetPort()->ChangeValue(wxString::Format("%d", sink.Port()));
        d.GetRobot()->ChangeValue("forecasts@weather.example");
    });
    RequestGribForDocument(*doc);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, "Mail Sent");
    const std::vector<std::string> lines = Message(sink);
    EXPECT_TRUE(Has(lines, "RCPT \"forecasts@weather.example\""));
    EXPECT_TRUE(Has(lines, "HEADER To \"Grib Robot <forecasts@weather.example>\""));
    EXPECT_TRUE(FileText().Contains("GRIBROBOT=forecasts@weather.example"));

    guitest::ClearAsked();
    if (!wxHelpProvider::Get())
        wxHelpProvider::Set(new wxSimpleHelpProvider);
    bool looked = false;
    AnswerRequest(
        [&](CEmail& d) {
            looked = true;
            EXPECT_EQ(d.GetRobot()->GetValue(), "forecasts@weather.example");
            EXPECT_TRUE(
                d.GetHelpText().Contains("The email is sent to forecasts@weather.example."));
        },
        wxID_CANCEL);
    RequestGribForDocument(*doc);
    EXPECT_TRUE(looked);
}

// With a user name, a server that offers AUTH but no STARTTLS gets no
// credential: the request ends with the box naming the server. Without the
// user name the same server takes the request, as a local relay does. The
// password typed is held for the run and shown again by the next dialog,
// but never written to the settings file.
TEST_F(RequestSentTest, NoLoginWithoutEncryption)
{
    TempFolder folder("isovane-mail");
    SmtpSink sink(folder.Path(), {"--auth", "skipper:s3cret pass"});
    ASSERT_NE(sink.Port(), 0);
    Seed({{"SMTP", "localhost"}, {"GRIBROBOT", "weather@robot.invalid"}});
    doc->ownLat = -33.9;
    doc->ownLon = 151.2;
    AnswerRequest([&](CEmail& d) {
        Press(d, 10014); // opens the server and login fields
        d.GetEmail()->ChangeValue("skipper@boat.example");
        d.GetSmtp()->ChangeValue("localhost");
        d.GetPort()->ChangeValue(wxString::Format("%d", sink.Port()));
        d.GetUsername()->ChangeValue("skipper");
        d.GetPass()->ChangeValue("s3cret pass");
        d.GetRadius()->SetStringSelection("600 Miles");
        d.GetChoice()->SetStringSelection("24 hours ahead");
    });
    RequestGribForDocument(*doc);
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].first, "No encryption");
    EXPECT_TRUE(boxes[0].second.StartsWith("The SMTP server localhost offers no encryption: the "
                                           "user name and password were not sent."))
        << boxes[0].second;
    EXPECT_EQ(boxes[1], Box("Send Mail failed.", "Verify your SMTP mail setting is correct."));
    EXPECT_TRUE(sink.Lines().empty());

    wxString file = FileText();
    EXPECT_TRUE(file.Contains("SMTPuser=skipper"));
    EXPECT_FALSE(file.Lower().Contains("smtppass"));
    EXPECT_FALSE(file.Contains("s3cret"));

    guitest::ClearAsked();
    AnswerRequest([](CEmail& d) {
        EXPECT_EQ(d.GetPass()->GetValue(), "s3cret pass");
        d.GetUsername()->ChangeValue("");
    });
    RequestGribForDocument(*doc);
    EXPECT_EQ(Boxes(),
              (std::vector<Box>{{"Mail Sent", kSentText + wxString("33S:151E:600 24 Wind,")}}));
    const std::vector<std::string> lines = Message(sink);
    EXPECT_FALSE(Has(lines, "AUTH \"skipper\" TLS 0"));
    EXPECT_TRUE(Has(lines, "HEADER Subject \"33S:151E:600 24 Wind,\""));
    EXPECT_TRUE(Has(lines, "RCPT \"weather@robot.invalid\""));

    guitest::ClearAsked();
    AnswerRequest([](CEmail& d) { EXPECT_EQ(d.GetPass()->GetValue(), "s3cret pass"); },
                  wxID_CANCEL);
    RequestGribForDocument(*doc);
    EXPECT_FALSE(FileText().Contains("s3cret"));
}

// A refused recipient: "SMTP ERROR" with the server's reply as caption, then
// QUIT. While the server is slow to greet, pending GUI events run, but the
// windows take no commands.
TEST_F(RequestDialogTest, RefusedRecipientShowsTheReply)
{
    ScriptedSmtpServer server({{"", "220 sink ready\r\n", -1, 400},
                               {"HELO 127.0.0.1", "250 ok\r\n"},
                               {"MAIL FROM:<skipper@boat.example>", "250 ok\r\n"},
                               {"RCPT TO:<", "550 5.1.1 No such robot here\r\n"},
                               {"QUIT", "221 bye\r\n"}});
    bool eventsRan = false;
    bool windowTookCommands = true;
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "chart window");
    window->Show();
    wxTheApp->CallAfter([&] {
        eventsRan = true;
        windowTookCommands = window->IsEnabled();
    });
    SendTo(wxString::Format("%d", server.Port()));
    EXPECT_TRUE(eventsRan);
    EXPECT_FALSE(windowTookCommands);
    EXPECT_TRUE(window->IsEnabled()); // and again afterwards
    window->Destroy();
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"550 5.1.1 No such robot here", "SMTP ERROR"}}));
    EXPECT_TRUE(server.Completed()) << server.Mismatch();
    EXPECT_EQ(server.Transcript().find("DATA"), std::string::npos);
}

} // namespace

namespace {

struct TickCounter : wxEvtHandler {
    int ticks = 0;
    void OnTimer(wxTimerEvent&) { ++ticks; }
};

} // namespace

namespace {

// The request command as a menu command run from inside a wait would run.
WXTervaloDoc* requestDoc = nullptr;
int requestCalls = 0;
void RequestFromTheWait()
{
    if (requestCalls++ == 0)
        RequestGribForDocument(*requestDoc);
}

} // namespace

// A request made while another exchange runs, from inside its wait (the
// hourly upload's, say), waits its turn, told in the status bar: its own
// exchange could not wait there with the windows running, and a box would
// hold the other wait until its OK. Once that exchange has ended, the
// request goes on: its dialog comes up.
TEST_F(RequestDialogTest, RequestFromInsideAnotherWaitWaitsItsTurn)
{
    NoticeRecorder told;
    LoopbackListener server;
    CSMTPSocket other;
    ASSERT_TRUE(other.Connect("127.0.0.1", server.port));
    requestDoc = doc.get();
    requestCalls = 0;
    {
        ExchangeQueue::Turn upload("upload");
        const CSMTPSocket::WaitHook saved = CSMTPSocket::GetWaitHook();
        CSMTPSocket::SetWaitHook(&RequestFromTheWait);
        other.WaitForData(200);
        CSMTPSocket::SetWaitHook(saved);
        EXPECT_GE(requestCalls, 1);
        EXPECT_TRUE(guitest::AskedDialogs().empty()) << guitest::AskedDialogs().front().message;
        EXPECT_EQ(std::vector<std::string>{"GRIB request waits for the upload to end"},
                  told.Texts(Notice::Kind::Status));
    }
    bool asked = false;
    AnswerRequest([&](CEmail&) { asked = true; }, wxID_CANCEL);
    guitest::RunPendingEvents();
    EXPECT_TRUE(asked);
    EXPECT_EQ(1u, told.notices.size());
}

// In the program, a connect that waits runs other events only through the
// wait hook, never inside the framework's own wait, so nothing can delete the
// socket under it.
TEST(SocketInTheProgram, ConnectWaitRunsEventsOnlyThroughTheHook)
{
    SilentPeer peer;
    TickCounter counter;
    wxTimer timer(&counter);
    counter.Bind(wxEVT_TIMER, &TickCounter::OnTimer, &counter);
    timer.Start(10);

    CSMTPSocket::WaitHook saved = CSMTPSocket::GetWaitHook();
    CSMTPSocket::SetWaitHook(nullptr);
    CSMTPSocket quiet;
    quiet.socket.SetTimeout(1);
    EXPECT_FALSE(quiet.Connect("127.0.0.1", peer.listener.port));
    EXPECT_EQ(0, counter.ticks);

    InstallMailGuiHooks(); // the program's hook lets events run
    CSMTPSocket yielding;
    yielding.socket.SetTimeout(1);
    EXPECT_FALSE(yielding.Connect("127.0.0.1", peer.listener.port));
    EXPECT_GT(counter.ticks, 5);
    timer.Stop();
    CSMTPSocket::SetWaitHook(saved);
}
