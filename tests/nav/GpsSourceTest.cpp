// The GPS source in the running program: the port dialog, the "GPS Mode"
// switch and the main frame's tick, against a GPS server on 127.0.0.1 and a
// pseudo-terminal standing in for the serial port. The boxes the program
// shows are answered and recorded by the test harness.
#include "GpsSourceFixture.h"
#include "NavTestSupport.h"
#include "TimerGaps.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <atomic>
#include <set>
#include <thread>

using namespace apptest;

namespace {

const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
// Another talker: the checksum covers its own letters "GN".
const std::string kGnRmc = "$GNRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*76\r\n";

TEST(PortDialog, ControlsByIdWithTheirTexts)
{
    WXTervaloApp& app = StartedApp();
    CGPSSel dialog(app.GetMainFrame(), 1, "Select COM port for GPS");
    EXPECT_EQ("Select COM port for GPS", dialog.GetTitle());
    EXPECT_EQ(
        "Select your com port that you have connected the GPS to. In most cases this is COM1.",
        dialog.GetHelpText());
    EXPECT_TRUE(dialog.comPort.empty() && dialog.ipPort.empty() && dialog.ipAddress.empty());

    wxChoice* choice = dialog.GetChoice();
    ASSERT_NE(nullptr, choice);
    EXPECT_EQ(ID_REQ_FILE_TYPE, choice->GetId());
    ASSERT_EQ(38u, choice->GetCount());
    EXPECT_EQ("NONE", choice->GetString(0));
    EXPECT_EQ("TCP/IP", choice->GetString(1));
    EXPECT_EQ("COM1", choice->GetString(2));
    EXPECT_EQ("COM36", choice->GetString(37));

    ASSERT_NE(nullptr, dialog.GetIp());
    ASSERT_NE(nullptr, dialog.GetPort());
    EXPECT_EQ(10015, dialog.GetIp()->GetId());
    EXPECT_EQ(10011, dialog.GetPort()->GetId());
    EXPECT_TRUE(dialog.GetIp()->IsEmpty());
    EXPECT_TRUE(dialog.GetPort()->IsEmpty());

    auto* agree = dynamic_cast<wxButton*>(dialog.FindWindow(5100));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(5101));
    ASSERT_NE(nullptr, agree);
    ASSERT_NE(nullptr, cancel);
    EXPECT_EQ("I Agree to the above terms and conditons.", agree->GetLabel());
    EXPECT_EQ("Cancel", cancel->GetLabel());

    std::multiset<wxString> texts;
    wxStaticText* warning = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            EXPECT_EQ(ID_STATIC_TEXT, text->GetId()) << text->GetLabel();
            texts.insert(text->GetLabel());
            if (text->GetLabel() == "Warning !")
                warning = text;
        }
    const std::multiset<wxString> expected = {
        "Warning !",
        "Not to be Used for Navigation\n\nThese advanced features of the software are\n for "
        "planning "
        "purposes only and are not to replace \ntraditional methods of watch keeping. \nUse these "
        "features at your own risk",
        "Nav Interface Port", "HOST", "PORT"};
    EXPECT_EQ(expected, texts);
    ASSERT_NE(nullptr, warning);
    EXPECT_EQ(20, warning->GetFont().GetPointSize());
    EXPECT_EQ(wxFONTFAMILY_ROMAN, warning->GetFont().GetFamily());

    // The layout owns the dialog's size: everything fits.
    ASSERT_NE(nullptr, dialog.GetSizer());
    const wxSize min = dialog.GetSizer()->GetMinSize();
    EXPECT_GE(dialog.GetClientSize().x, min.x);
    EXPECT_GE(dialog.GetClientSize().y, min.y);
}

// Every port entry, the longest dotted address and the highest port number
// can be read whole in their controls, as the toolkit draws them here.
TEST(PortDialog, ControlsShowTheirContentWhole)
{
    CGPSSel dialog(StartedApp().GetMainFrame(), 1, "Select COM port for GPS");
    dialog.comPort = "TCP/IP";
    dialog.ipAddress = "255.255.255.255";
    dialog.ipPort = "65535";
    dialog.Show();
    dialog.TransferDataToWindow();
    guitest::RunPendingEvents();
    wxChoice* choice = dialog.GetChoice();
    for (const wxString& entry : choice->GetStrings()) {
        wxString why;
        EXPECT_TRUE(guitest::ShowsWhole(*choice, entry, &why)) << why;
    }
    for (wxTextCtrl* field : {dialog.GetIp(), dialog.GetPort()}) {
        wxString why;
        EXPECT_TRUE(guitest::ShowsWhole(*field, field->GetValue(), &why)) << why;
    }
    dialog.Hide();
}

TEST(PortDialog, PresetsGoInAndTheChoiceComesBack)
{
    struct Case {
        wxString stored, selected;
    } cases[] = {
        {"NONE", "NONE"},
        {"TCP/IP", "TCP/IP"},
        {"COM3", "COM3"},
        {"COM36", "COM36"},
        // Not among the entries: "NONE", never an empty name, which would
        // count as a serial port.
        {"Orlasight USB", "NONE"},
        {"COM37", "NONE"},
        {"", "NONE"},
        {"com3", "NONE"},
    };
    WXTervaloApp& app = StartedApp();
    for (const Case& c : cases) {
        CGPSSel dialog(app.GetMainFrame(), 1, "Select COM port for GPS");
        dialog.comPort = c.stored;
        dialog.ipAddress = "127.0.0.1";
        dialog.ipPort = "10110";
        ASSERT_TRUE(dialog.TransferDataToWindow());
        EXPECT_EQ(c.selected, dialog.GetChoice()->GetStringSelection()) << c.stored;
        EXPECT_EQ("127.0.0.1", dialog.GetIp()->GetValue());
        EXPECT_EQ("10110", dialog.GetPort()->GetValue());

        dialog.GetIp()->SetValue("localhost");
        dialog.GetPort()->SetValue("2947");
        ASSERT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(c.selected, dialog.comPort) << c.stored;
        EXPECT_EQ("localhost", dialog.ipAddress);
        EXPECT_EQ("2947", dialog.ipPort);
    }
}

TEST_F(GpsSource, DialogStartsFromTheStoredKeysAndCancelChangesNothing)
{
    app->config->Write("Com Port", "TCP/IP");
    app->config->Write("Com IP", "127.0.0.1");
    app->config->Write("Com IPPort", "10110");
    wxString shown[3];
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& sel = dynamic_cast<CGPSSel&>(dialog);
        sel.TransferDataToWindow();
        shown[0] = sel.GetChoice()->GetStringSelection();
        shown[1] = sel.GetIp()->GetValue();
        shown[2] = sel.GetPort()->GetValue();
        sel.GetChoice()->SetStringSelection("COM2"); // then the user thinks better of it
        return wxID_CANCEL;
    });
    Command();

    ASSERT_EQ(1u, guitest::AskedDialogs().size());
    EXPECT_EQ("CGPSSel", guitest::AskedDialogs()[0].className);
    EXPECT_EQ("Select COM port for GPS", guitest::AskedDialogs()[0].caption);
    EXPECT_TRUE(guitest::AskedDialogs()[0].hadParent);
    EXPECT_EQ("TCP/IP", shown[0]);
    EXPECT_EQ("127.0.0.1", shown[1]);
    EXPECT_EQ("10110", shown[2]);

    EXPECT_FALSE(frame->gpsEnabled);
    EXPECT_FALSE(CheckMark());
    EXPECT_EQ("TCP/IP", Key("Com Port"));
    EXPECT_EQ("127.0.0.1", Key("Com IP"));
    EXPECT_EQ("10110", Key("Com IPPort"));
    EXPECT_EQ(0, viewTicks->count);
}

// "NONE" with the agree button: one box that says so, and GPS stays off.
// The view ticks on all the same.
TEST_F(GpsSource, NoneChosenIsToldOnceAndLeavesGpsOff)
{
    ChooseSource("NONE");
    EXPECT_EQ(
        std::vector<wxString>{"No GPS source chosen: choose a COM port or TCP/IP for the GPS."},
        Boxes());
    EXPECT_FALSE(frame->gpsEnabled);
    EXPECT_FALSE(CheckMark());
    EXPECT_EQ("NONE", Key("Com Port"));

    const int before = viewTicks->count;
    for (int i = 0; i < 30; ++i)
        Tick();
    EXPECT_EQ(30, viewTicks->count - before);
    EXPECT_EQ(1u, Boxes().size());
}

TEST_F(GpsSource, TcpServerGivesAFixThenLosingItGivesOneBoxAndAReconnect)
{
    LoopbackListener server;
    const wxString port = wxString::Format("%d", server.port);
    ChooseSource("TCP/IP", "127.0.0.1", port);
    ASSERT_TRUE(frame->gpsEnabled);
    // The tick run at once started the connect; the ticks see it made.
    ASSERT_TRUE(server.AcceptClient());
    ASSERT_TRUE(TickUntil([&] { return frame->gpsConnected; }));
    EXPECT_EQ("TCP/IP", Key("Com Port"));
    EXPECT_EQ("127.0.0.1", Key("Com IP"));
    EXPECT_EQ(port, Key("Com IPPort"));

    // To the end of the cycle, whose last tick decodes and finds the fix
    // valid. Every tick reached the view.
    int ticks = frame->gpsTick; // the tick run at once and those until connected
    for (int i = 0; i < 20 && frame->gpsTick != 14; ++i) {
        server.Send(kRmc);
        SettleIo();
        Tick();
        ++ticks;
    }
    server.Send(kRmc);
    SettleIo();
    Tick();
    ++ticks;
    EXPECT_EQ(0, frame->gpsTick);
    EXPECT_TRUE(frame->gps.fixValid);
    EXPECT_NEAR(48.1173, frame->gps.fixLat, 1e-4);   // 48 deg 07.038' N
    EXPECT_NEAR(11.516667, frame->gps.fixLon, 1e-4); // 11 deg 31.000' E
    EXPECT_EQ(ticks, viewTicks->count);
    EXPECT_TRUE(Boxes().empty());

    server.CloseClient();
    SettleIo();
    Tick(); // the read finds the peer gone
    EXPECT_TRUE(Boxes().empty());
    Tick(); // tells the user once, after the tick, and connects again
    EXPECT_TRUE(Boxes().empty());
    guitest::RunPendingEvents();
    EXPECT_EQ(std::vector<wxString>{"GPS Server Connection lost"}, Boxes());
    EXPECT_EQ("!!gps off!!", frame->GetStatusBar()->GetStatusText(4));
    EXPECT_FALSE(frame->gps.fixValid);
    ASSERT_TRUE(server.AcceptClient());
    ASSERT_TRUE(TickUntil([&] { return frame->gpsConnected; }));
    for (int i = 0; i < 5; ++i) {
        server.Send(kRmc);
        SettleIo();
        Tick();
    }
    guitest::RunPendingEvents();
    EXPECT_EQ(1u, Boxes().size());
}

// Switched off, GPS keeps its source: the link closes, nothing is read or
// tried any more, and the next switch on offers the same source again.
TEST_F(GpsSource, SwitchingOffKeepsTheSourceForTheNextSwitchOn)
{
    LoopbackListener server;
    const wxString port = wxString::Format("%d", server.port);
    ChooseSource("TCP/IP", "127.0.0.1", port);
    ASSERT_TRUE(server.AcceptClient());
    ASSERT_TRUE(TickUntil([&] { return frame->gpsConnected; }));

    Command();
    EXPECT_FALSE(frame->gpsEnabled);
    EXPECT_FALSE(CheckMark());
    EXPECT_FALSE(frame->gpsConnected);
    EXPECT_EQ("TCP/IP", frame->gpsPort);
    EXPECT_EQ("TCP/IP", Key("Com Port"));
    EXPECT_EQ("FALSE", Key("GPS Active"));
    EXPECT_EQ("127.0.0.1", Key("Com IP"));
    EXPECT_EQ(port, Key("Com IPPort"));
    SettleIo();
    char byte;
    EXPECT_EQ(0, recv(server.client, &byte, 1, MSG_DONTWAIT)); // end of stream
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_FALSE(server.Pending(200)) << "switched off, yet connected again";

    // On again: the dialog offers the kept source, and OK follows it.
    wxString offered;
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& sel = dynamic_cast<CGPSSel&>(dialog);
        sel.TransferDataToWindow(); // as the dialog does when it shows
        offered = sel.GetChoice()->GetStringSelection();
        sel.TransferDataFromWindow();
        return wxID_OK;
    });
    Command();
    EXPECT_EQ("TCP/IP", offered);
    EXPECT_TRUE(frame->gpsEnabled);
    EXPECT_EQ("TRUE", Key("GPS Active"));
    EXPECT_TRUE(server.AcceptClient());
    EXPECT_TRUE(TickUntil([&] { return frame->gpsConnected; }));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GpsSource, SerialPortOnAPseudoTerminal)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    const struct termios before = pty.SlaveSettings();
    ASSERT_TRUE(wxFileName::Exists(pty.slaveName));
    ASSERT_EQ(0, symlink(pty.slaveName.c_str(), (folder + "/COM5").utf8_str()));

    ChooseSource("COM5");
    // A name beyond "COM4" is told once, when the user opens it.
    EXPECT_EQ(std::vector<wxString>{"Only COM1- COM4 allowed in UNIX"}, Boxes());
    EXPECT_TRUE(frame->gpsEnabled);
    EXPECT_TRUE(frame->gps.portOpen);
    const struct termios open = pty.SlaveSettings();
    EXPECT_EQ(static_cast<speed_t>(B4800), cfgetispeed(&open));
    EXPECT_EQ("COM5", Key("Com Port"));

    for (int tick = 2; tick <= 15; ++tick) {
        pty.Send(kGnRmc);
        SettleIo();
        Tick();
    }
    EXPECT_TRUE(frame->gps.fixValid);
    EXPECT_NEAR(49.274167, frame->gps.fixLat, 1e-4);   // 49 deg 16.45' N
    EXPECT_NEAR(-123.185333, frame->gps.fixLon, 1e-4); // 123 deg 11.12' W
    EXPECT_EQ(15, viewTicks->count);
    EXPECT_EQ(1u, Boxes().size());

    // Switching off gives the device back as it was, and keeps the port.
    Command();
    EXPECT_FALSE(frame->gps.serialPort->IsOpen());
    EXPECT_EQ("COM5", Key("Com Port"));
    const struct termios after = pty.SlaveSettings();
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(cfgetispeed(&before), cfgetispeed(&after));
}

// The port is opened at once when chosen: a second "GPS Mode" the user gives
// meanwhile (here as soon as the windows take it) comes after the first has
// ended, never inside it, so no second port dialog or box stands beside the
// first.
TEST_F(GpsSource, SecondGpsModeComesOnlyAfterTheFirstHasEnded)
{
    PtyPair pty;
    ASSERT_EQ(0, symlink(pty.slaveName.c_str(), (folder + "/COM5").utf8_str()));
    bool firstEnded = false;
    bool secondRan = false, secondInsideFirst = false;
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& sel = dynamic_cast<CGPSSel&>(dialog);
        sel.GetChoice()->SetStringSelection("COM5");
        sel.TransferDataFromWindow();
        wxTheApp->CallAfter([&] {
            secondRan = true;
            secondInsideFirst = !firstEnded;
            Command();
        });
        return wxID_OK;
    });
    Command();
    firstEnded = true;
    guitest::RunPendingEvents();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(secondInsideFirst);
    // One port dialog; the second command switched GPS off again.
    size_t portDialogs = 0;
    for (const guitest::AskedDialog& asked : guitest::AskedDialogs())
        portDialogs += asked.className == "CGPSSel";
    EXPECT_EQ(1u, portDialogs);
    EXPECT_EQ(std::vector<wxString>{"Only COM1- COM4 allowed in UNIX"}, Boxes());
    EXPECT_FALSE(frame->gpsEnabled);
}

// While "GPS Server Connection lost" waits for its OK, the ticks go on and
// reach the view, and its AIS work with them. Losses meanwhile raise no
// second box; a loss after the OK is told again.
TEST_F(GpsSource, TheTicksGoOnWhileTheLostConnectionBoxIsOpen)
{
    LoopbackListener server;
    ChooseSource("TCP/IP", "127.0.0.1", wxString::Format("%d", server.port));
    ASSERT_TRUE(frame->gpsConnected);
    std::atomic<bool> stop{false};
    std::thread dropper([&] { // drops every connection it is given
        while (!stop)
            if (server.AcceptClient(50))
                server.CloseClient();
    });

    int ticksWhileOpen = -1;
    size_t boxesWhileOpen = 0;
    bool answered = false;
    guitest::AnswerNext([&](wxDialog&) {
        // Nobody there to press OK until two ticks have reached the view.
        const int before = viewTicks->count;
        RunEventLoopUntil([&] { return viewTicks->count - before >= 2; }, 30000);
        ticksWhileOpen = viewTicks->count - before;
        boxesWhileOpen = Boxes().size();
        answered = true;
        return wxID_OK;
    });
    frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
    RunEventLoopUntil([&] { return answered; }, 60000);
    frame->ticker->Stop();
    EXPECT_TRUE(answered);
    EXPECT_GE(ticksWhileOpen, 2);
    EXPECT_EQ(1u, boxesWhileOpen);
    EXPECT_EQ("GPS Server Connection lost", Boxes().at(0));

    for (int i = 0; i < 4 && Boxes().size() < 2; ++i) {
        Tick();
        guitest::RunPendingEvents();
    }
    stop = true;
    dropper.join();
    EXPECT_GE(Boxes().size(), 2u);
}

} // namespace
