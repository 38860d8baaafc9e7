// The chart view's one-second tick and its AIS commands in the running
// program: the animation, the 15-tick cycle fed by a GPS server and an AIS
// feed on 127.0.0.1, the AIS switch with its dialog, the replay of "ais.txt",
// the list window, and the upload against a real FTP server, also when it
// waits its turn behind the GRIB request's mail (to a real SMTP server). The
// harness answers and records every box and dialog.
#include "../app/AppTestSupport.h"
#include "../mail/SmtpSink.h"
#include "../nav/AisTargets.h"
#include "../nav/FtpServer.h"
#include "../nav/NavTestSupport.h"
#include "AISList.h"
#include "AisReportDialog.h"
#include "ChartCanvas.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "Email.h"
#include "ExchangeQueue.h"
#include "GpsSelectDialog.h"
#include "GribRequestCommand.h"
#include "GuiTest.h"
#include "MainFrame.h"
#include "NoticeRecorder.h"
#include "ProgramNotices.h"
#include "SMTPSocket.h"
#include "Settings.h"
#include "TempFolder.h"
#include "TimerGaps.h"
#include "UploadLog.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <wx/display.h>
#include <wx/region.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <utility>

using namespace apptest;

namespace {

const wxString kMed = ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb";

// 37 deg 51.65' S, 145 deg 07.36' W, 12.5 knots, course 270.
const std::string kRmcSouthWest =
    "$GPRMC,081836,A,3751.65,S,14507.36,W,012.5,270.0,130998,011.3,E*76\r\n";
// 48 deg 07.038' N, 11 deg 31.000' E, 22.4 knots, course 84.4.
const std::string kRmcNorthEast =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// Type 1 of MMSI 232008128, moving (sog 13.3 knots).
const std::string kMoving = "!AIVDM,1,1,,A,13M@ah0025QdPDTCOl`K6`nV00Sv,0*52";
// Type 1 of MMSI 477553000, still (sog 0).
const std::string kStill = "!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C";
// Type 5 of MMSI 366793760 "ADVENTURE HORNBLOWER", in two parts.
const std::string kStatic1 = "!AIVDM,2,1,9,A,55MkD8000001L@7?37L4AHDqAE8F0Pu8p8huLE8t28P,0*1E";
const std::string kStatic2 = "!AIVDM,2,2,9,A,666v<04ThC`12AAkp0hH88888880,2*7A";
// Type 4: base station 3669702.
const std::string kBase = "!AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0*4D";
// Type 1 of MMSI 244710402.
const std::string kLast = "!AIVDM,1,1,,A,13aGt0PP0jPN@9fMPKVDJgwfR>`<,0*55";

#define REQUIRE_FTP_SERVER()                                                                       \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!FtpServerAvailable(&why))                                                             \
            GTEST_SKIP() << why;                                                                   \
    } while (0)

// The MMSIs in the used part of a view's target table.
std::multiset<int> Mmsis(const WXTervaloView* view)
{
    std::multiset<int> found;
    for (const CAIS::AISLog& t : view->aisReceiver.targets) {
        if (t.mmsi == 0)
            break;
        found.insert(t.mmsi);
    }
    return found;
}

// Lets the X server map or unmap what was shown or hidden: a window mapped
// late would otherwise show itself again after a quick hide.
void SettleWindows()
{
    for (int i = 0; i < 10; ++i) {
        guitest::RunPendingEvents();
        wxMilliSleep(20);
    }
}

// Records what is written to the upload log while it lives.
class UploadLogRecorder : public wxLog {
public:
    UploadLogRecorder() { old = SetUploadLog(this); }
    ~UploadLogRecorder() override { SetUploadLog(old); }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override
    {
        lines.push_back(text);
    }

private:
    wxLog* old = nullptr;
};

class ViewAis : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = &StartedApp();
        frame = app->GetMainFrame();
        // The receivers read their settings through the global configuration
        // object, as after the program's start-up.
        wxConfigBase::Set(app->config);
        oldSink = SetNoticeSink(&boxes);
        frame->ticker->Stop(); // the test drives the ticks
        doc = Documents().front();
        view = ViewOf(doc);
        view->Activate(true);
        ResetView();
        oldCwd = wxGetCwd();
        folder = guitest::TestHome() + "/ais";
        if (!wxDirExists(folder))
            wxMkdir(folder);
        wxSetWorkingDirectory(folder);
        guitest::ClearAsked();
        guitest::ClearLog();
    }

    void TearDown() override
    {
        if (frame->gpsEnabled)
            FrameCommand(ID_GPS_FIX);
        if (view->aisActive)
            ViewCommand(ID_AIS_ENABLE);
        if (view->AisListShown()) {
            SettleWindows();
            view->aisListWindow->Hide();
            SettleWindows();
        }
        ResetView();
        if (wxFileExists(folder + "/ais.txt"))
            wxRemoveFile(folder + "/ais.txt");
        wxSetWorkingDirectory(oldCwd);
        SetNoticeSink(oldSink);
        wxConfigBase::Set(nullptr);
        frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
        guitest::ClearAsked();
        guitest::ClearLog();
    }

    void ResetView()
    {
        view->animate = false;
        view->tickCount = 0;
        view->uploadTickCount = 0;
        view->uploadActive = false;
        view->aisReceiver.ClearAIS();
        view->aisReceiver.receivedText.clear();
        doc->ownLat = doc->ownLon = doc->course = doc->speed = 0;
        app->config->Write("FTPACTIVE", "FALSE");
        app->config->DeleteEntry("FTPHOST");
        app->config->DeleteEntry("FTPPORT");
    }

    void ViewCommand(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        view->ProcessEvent(command);
    }

    void FrameCommand(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(command);
    }

    // The check mark the view gives a menu item.
    bool Checked(int id)
    {
        wxUpdateUIEvent update(id);
        view->ProcessEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    }

    // One tick of the main frame, which passes the view's tick on.
    void FrameTick()
    {
        wxUpdateUIEvent tick(ID_FRAME_TICK);
        tick.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(tick);
    }

    // One view tick straight to the view.
    void ViewTick()
    {
        wxUpdateUIEvent tick(ID_VIEW_TICK);
        view->ProcessEvent(tick);
    }

    // Answers the next source dialog with these choices and OK.
    static void AnswerSource(const wxString& port, const wxString& host = "",
                             const wxString& ipPort = "")
    {
        guitest::AnswerNext([=](wxDialog& dialog) {
            auto& sel = dynamic_cast<CGPSSel&>(dialog);
            EXPECT_TRUE(sel.GetChoice()->SetStringSelection(port)) << port;
            sel.GetIp()->SetValue(host);
            sel.GetPort()->SetValue(ipPort);
            sel.TransferDataFromWindow();
            return wxID_OK;
        });
    }

    std::vector<guitest::AskedDialog> Boxes() const
    {
        std::vector<guitest::AskedDialog> found;
        for (const guitest::AskedDialog& asked : guitest::AskedDialogs())
            if (!asked.message.empty())
                found.push_back(asked);
        return found;
    }

    wxString Key(const wxString& key) const { return app->config->Read(key, "<missing>"); }

    // The upload goes to this server on 127.0.0.1.
    void UploadTo(const FtpServer& server)
    {
        app->config->Write("FTPHOST", "127.0.0.1");
        app->config->Write("FTPPORT", wxString::Format("%d", server.Port()));
    }

    static void WriteReplayFile(const wxString& path, const std::string& bytes)
    {
        wxFFile file(path, "wb");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()) == bytes.size());
    }

    WXTervaloApp* app = nullptr;
    WXTervaloFrame* frame = nullptr;
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
    ProgramNotices boxes;
    NoticeSink* oldSink = nullptr;
    wxString oldCwd, folder;
};

// ---------------------------------------------------------------- animation

TEST_F(ViewAis, AnimationStepsThroughTheRecordsAndTurnsBackAtTheShorterList)
{
    ASSERT_TRUE(doc->OpenGrib(kMed));
    const int vectors = doc->vectorLabelCount, scalars = doc->bitmapLabelCount;
    ASSERT_GT(vectors, 2);
    ASSERT_GT(scalars, 2);
    ASSERT_TRUE(doc->gribCombo);
    const int last = std::min(vectors, scalars) - 1;
    doc->currentRecord = 0;
    doc->showColourMap = true;
    view->scale = 5.0f;
    view->animate = true;
    view->aisActive = false;

    for (int step = 1; step <= last + 2; ++step) {
        const unsigned generation = view->rasterGeneration;
        ViewTick();
        // 1, 2, ... last, then back to 0 and on to 1.
        const int expected = step <= last ? step : step - last - 1;
        ASSERT_EQ(expected, doc->currentRecord) << "step " << step;
        EXPECT_EQ(expected, doc->gribCombo->GetSelection());
        // Drawn at once, with the map of the new record, and its time in
        // the status bar beside it.
        EXPECT_GT(view->rasterGeneration, generation);
        EXPECT_TRUE(view->titleText.StartsWith(doc->vectorLabels[expected])) << view->titleText;
        EXPECT_EQ(view->titleText, view->chartFrame->GetStatusBar()->GetStatusText(1));
    }

    // Stopped, the ticks step no more.
    view->animate = false;
    ViewTick();
    EXPECT_EQ(1, doc->currentRecord);
}

// ---------------------------------------------------------------- the cycle

TEST_F(ViewAis, CycleMovesTheOwnVesselToTheGpsFixAndDecodesTheAisFeed)
{
    // AIS on through its dialog, from a feed on 127.0.0.1.
    LoopbackListener aisFeed;
    AnswerSource("TCP/IP", "127.0.0.1", wxString::Format("%d", aisFeed.port));
    ViewCommand(ID_AIS_ENABLE);
    ASSERT_TRUE(view->aisActive);
    ASSERT_TRUE(aisFeed.AcceptClient());
    ViewCommand(ID_AIS_STATUS); // the list window shown
    ASSERT_TRUE(view->AisListShown());
    view->tickCount = 0;

    // The GPS from a server on 127.0.0.1; choosing it runs a tick at once.
    LoopbackListener gpsServer;
    AnswerSource("TCP/IP", "127.0.0.1", wxString::Format("%d", gpsServer.port));
    FrameCommand(ID_GPS_FIX);
    ASSERT_TRUE(gpsServer.AcceptClient());
    for (int i = 0; i < 100 && !frame->gpsConnected; ++i)
        FrameTick(); // the connect is looked at once a tick
    ASSERT_TRUE(frame->gpsConnected);
    // The cycles of the frame and the view start together from here.
    frame->gpsTick = 1;
    view->tickCount = 1;

    for (int tick = 2; tick <= 15; ++tick) {
        gpsServer.Send(kRmcSouthWest);
        // An AIS line split across two reads is decoded once whole.
        if (tick == 3)
            aisFeed.Send(kMoving.substr(0, 20));
        if (tick == 5)
            aisFeed.Send(kMoving.substr(20) + "\r\n" + kStill.substr(0, 10));
        SettleIo();
        FrameTick();
        if (tick < 15) {
            ASSERT_EQ(tick, view->tickCount);
            EXPECT_EQ(0, doc->ownLat); // nothing taken before the cycle ends
        }
    }
    EXPECT_EQ(0, view->tickCount);
    EXPECT_NEAR(-(37 + 51.65 / 60), doc->ownLat, 1e-4);
    EXPECT_NEAR(-(145 + 7.36 / 60), doc->ownLon, 1e-4);
    EXPECT_NEAR(270.0, doc->course, 1e-4);
    EXPECT_NEAR(12.5, doc->speed, 1e-4);
    EXPECT_EQ("COG: 270.0", view->cogText);
    EXPECT_EQ("SOG: 12.5", view->sogText);
    EXPECT_EQ("*GPS*", frame->GetStatusBar()->GetStatusText(4));
    double lat = 0, lon = 0;
    EXPECT_TRUE(Key("LAT").ToCDouble(&lat));
    EXPECT_TRUE(Key("LON").ToCDouble(&lon));
    EXPECT_NEAR(doc->ownLat, lat, 1e-6);
    EXPECT_NEAR(doc->ownLon, lon, 1e-6);
    // The whole line was decoded; the half line waits for its end.
    EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));
    EXPECT_EQ(wxString(kStill.substr(0, 10)), view->aisReceiver.receivedText);
    wxListCtrl* list = view->aisListWindow->GetListctrl();
    ASSERT_EQ(1, list->GetItemCount());
    EXPECT_EQ("232008128", list->GetItemText(0, 0));

    // The next cycle takes the next fix.
    for (int tick = 1; tick <= 15; ++tick) {
        gpsServer.Send(kRmcNorthEast);
        if (tick == 2)
            aisFeed.Send(kStill.substr(10) + "\r\n");
        SettleIo();
        FrameTick();
    }
    EXPECT_NEAR(48.1173, doc->ownLat, 1e-4);
    EXPECT_NEAR(11.516667, doc->ownLon, 1e-4);
    EXPECT_NEAR(84.4, doc->course, 1e-4);
    EXPECT_EQ((std::multiset<int>{232008128, 477553000}), Mmsis(view));
    EXPECT_EQ(2, list->GetItemCount());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewAis, CycleWithoutAValidFixStillWritesThePositionAndWithoutGpsNothing)
{
    struct Case {
        const char* port;
        bool fixValid;
        const char* status; // field 4 after the cycle
        bool keysWritten;
    };
    const Case cases[] = {
        {"COM1", false, "gps off", true},
        {"NONE", true, "before", false},
    };
    const wxString oldPort = frame->gpsPort;
    for (const Case& c : cases) {
        frame->gpsPort = c.port;
        frame->gps.fixValid = c.fixValid;
        frame->gps.latDeg = 10;
        frame->gps.latMin = 30;
        frame->gps.latHemi = "N";
        frame->gps.lonDeg = 20;
        frame->gps.lonMin = 15;
        frame->gps.lonHemi = "E";
        frame->SetStatusText("before", 4);
        doc->ownLat = 1.5;
        doc->ownLon = -2.5;
        app->config->Write("LAT", "untouched");
        app->config->Write("LON", "untouched");

        view->tickCount = 14;
        ViewTick();
        EXPECT_EQ(0, view->tickCount) << c.port;
        EXPECT_EQ(c.status, frame->GetStatusBar()->GetStatusText(4)) << c.port;
        // The position stays where it was either way.
        EXPECT_EQ(1.5, doc->ownLat) << c.port;
        EXPECT_EQ(-2.5, doc->ownLon) << c.port;
        EXPECT_EQ(c.keysWritten ? "1.500000" : "untouched", Key("LAT")) << c.port;
        EXPECT_EQ(c.keysWritten ? "-2.500000" : "untouched", Key("LON")) << c.port;
    }
    frame->gpsPort = oldPort;
    frame->gps.fixValid = false;
}

// AIS is a collision-avoidance aid: its feed is read and decoded, and the
// targets listed, while the GPS server cannot be reached and while the
// animation steps through the records.
TEST_F(ViewAis, AisGoesOnWhileTheGpsIsDownAndDuringTheAnimation)
{
    ASSERT_TRUE(doc->OpenGrib(kMed));
    RefusingPort gpsServer;
    for (const bool animating : {false, true}) {
        SCOPED_TRACE(animating ? "during the animation" : "while the GPS server refuses");
        ResetView();
        LoopbackListener aisFeed;
        AnswerSource("TCP/IP", "127.0.0.1", wxString::Format("%d", aisFeed.port));
        ViewCommand(ID_AIS_ENABLE);
        ASSERT_TRUE(view->aisActive);
        ASSERT_TRUE(aisFeed.AcceptClient());
        if (animating) {
            view->animate = true;
        } else {
            AnswerSource("TCP/IP", "127.0.0.1", wxString::Format("%d", gpsServer.port));
            FrameCommand(ID_GPS_FIX);
            ASSERT_TRUE(frame->gpsEnabled);
        }
        view->tickCount = 0;

        aisFeed.Send(kMoving + "\r\n");
        SettleIo();
        int steps = 0;
        for (int tick = 1; tick <= 15; ++tick) {
            const int record = doc->currentRecord;
            FrameTick();
            steps += doc->currentRecord != record;
        }
        EXPECT_FALSE(frame->gpsConnected);
        EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));
        EXPECT_EQ(0, view->tickCount); // the cycle ended
        EXPECT_EQ(animating ? 15 : 0, steps);

        view->animate = false;
        if (frame->gpsEnabled)
            FrameCommand(ID_GPS_FIX);
        ViewCommand(ID_AIS_ENABLE);
    }
    EXPECT_TRUE(Boxes().empty());
}

// True when a pixel within 1 pixel of (x, y) is mostly of the pen colour
// c (a primary colour; the lines may be smoothed).
bool ColourNear(const wxImage& img, int x, int y, const wxColour& c)
{
    const auto near = [](int value, int wanted) { return wanted ? value > 160 : value < 120; };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (near(img.GetRed(x + dx, y + dy), c.Red()) &&
                near(img.GetGreen(x + dx, y + dy), c.Green()) &&
                near(img.GetBlue(x + dx, y + dy), c.Blue()))
                return true;
    return false;
}

TEST_F(ViewAis, CloseApproachRingsTheTargetAndMarksTheOwnVesselWhereItIs)
{
    // 40 pixels to the mile around 0 N 0 E; the own vessel lies still at
    // the centre, a target 0.3 mile east and 0.2 south makes 1 knot
    // northwards.
    view->scale = 0.05f;
    view->centreLat = view->centreLon = 0;
    doc->ownLat = doc->ownLon = 0;
    doc->speed = 0;
    const wxDateTime now = wxDateTime::Now();
    view->aisReceiver.targets[0] = MakeTarget(232008128, "NEAR", -2000, 3000, 10, 0, now);

    wxBitmap bitmap(400, 300, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetDeviceOrigin(200, 150);
    view->AdvancePositionOn(dc, 1);
    view->AdvanceAISOn(dc, 1, now);
    dc.SelectObject(wxNullBitmap);
    const wxImage img = bitmap.ConvertToImage();

    // The target's prediction: 12 pixels east, 5.3 south of the centre.
    const int px = 200 + 12, py = 150 + 5;
    const wxColour red(255, 0, 0), blue(0, 0, 255);
    EXPECT_TRUE(ColourNear(img, px + 30, py, red)); // ring of 60 pixels
    EXPECT_TRUE(ColourNear(img, px + 15, py, red)); // ring of 30 pixels
    // The own mark: a ring of 30 pixels and a cross, at the own position.
    EXPECT_TRUE(ColourNear(img, 200 - 15, 150, blue));
    EXPECT_TRUE(ColourNear(img, 200 - 29, 150, blue));
    EXPECT_TRUE(ColourNear(img, 200, 150 + 29, blue));
    // The target's line runs to its own prediction, not to the own vessel.
    EXPECT_TRUE(ColourNear(img, 212, 157, blue));
    EXPECT_FALSE(ColourNear(img, 206, 154, blue));
}

// ---------------------------------------------------------------- the AIS switch

TEST_F(ViewAis, SwitchOpensTheChosenSourceAndClosesIt)
{
    app->config->Write("AIS Port", "NONE");
    app->config->Write("AIS IP", "10.1.2.3");
    app->config->Write("AIS IPPort", "4001");

    // Cancel: nothing changes.
    guitest::AnswerNext(wxID_CANCEL);
    ViewCommand(ID_AIS_ENABLE);
    ASSERT_EQ(1u, guitest::AskedDialogs().size());
    EXPECT_EQ("Select COM port for AIS Reciever", guitest::AskedDialogs()[0].caption);
    EXPECT_EQ(frame, guitest::AskedDialogs()[0].parent);
    EXPECT_FALSE(view->aisActive);
    EXPECT_FALSE(Checked(ID_AIS_ENABLE));

    // The dialog starts from the stored keys; on OK it stores its choice
    // and the feed is connected.
    LoopbackListener feed;
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& sel = dynamic_cast<CGPSSel&>(dialog);
        sel.TransferDataToWindow(); // as the dialog does when it shows
        EXPECT_EQ("NONE", sel.GetChoice()->GetStringSelection());
        EXPECT_EQ("10.1.2.3", sel.GetIp()->GetValue());
        EXPECT_EQ("4001", sel.GetPort()->GetValue());
        sel.GetChoice()->SetStringSelection("TCP/IP");
        sel.GetIp()->SetValue("127.0.0.1");
        sel.GetPort()->SetValue(wxString::Format("%d", feed.port));
        sel.TransferDataFromWindow();
        return wxID_OK;
    });
    ViewCommand(ID_AIS_ENABLE);
    EXPECT_TRUE(view->aisActive);
    EXPECT_TRUE(Checked(ID_AIS_ENABLE));
    EXPECT_EQ("TRUE", Key("AIS Active"));
    EXPECT_EQ("TCP/IP", Key("AIS Port"));
    EXPECT_EQ("127.0.0.1", Key("AIS IP"));
    ASSERT_TRUE(feed.AcceptClient());
    EXPECT_TRUE(view->aisReceiver.connected);

    // Off: the link closes, the table stays, and so does the source.
    view->aisReceiver.Process(wxString(kMoving));
    ViewCommand(ID_AIS_ENABLE);
    EXPECT_FALSE(view->aisActive);
    EXPECT_FALSE(view->aisReceiver.connected);
    EXPECT_EQ("FALSE", Key("AIS Active"));
    EXPECT_EQ("TCP/IP", Key("AIS Port"));
    EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));
    SettleIo();
    char byte;
    EXPECT_EQ(0, recv(feed.client, &byte, 1, MSG_DONTWAIT)); // end of stream

    // A source that does not open: told, and AIS stays off. The dialog
    // offers the source of the last time.
    RefusingPort refusing;
    guitest::ClearAsked();
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& sel = dynamic_cast<CGPSSel&>(dialog);
        sel.TransferDataToWindow();
        EXPECT_EQ("TCP/IP", sel.GetChoice()->GetStringSelection());
        EXPECT_EQ(wxString::Format("%d", feed.port), sel.GetPort()->GetValue());
        sel.GetPort()->SetValue(wxString::Format("%d", refusing.port));
        sel.TransferDataFromWindow();
        return wxID_OK;
    });
    ViewCommand(ID_AIS_ENABLE);
    EXPECT_FALSE(view->aisActive);
    EXPECT_EQ("FALSE", Key("AIS Active"));
    std::vector<guitest::AskedDialog> told = Boxes();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ("AIS Could not be opened", told.back().message);
    EXPECT_EQ("Message", told.back().caption);

    // No source chosen: one box that says so, and AIS stays off.
    guitest::ClearAsked();
    AnswerSource("NONE");
    ViewCommand(ID_AIS_ENABLE);
    EXPECT_FALSE(view->aisActive);
    told = Boxes();
    ASSERT_EQ(1u, told.size());
    EXPECT_EQ("No AIS source chosen: choose a COM port or TCP/IP for the AIS receiver.",
              told[0].message);
}

// ---------------------------------------------------------------- replay and list

TEST_F(ViewAis, ReplayFillsTheTableAndTheListOncePerVessel)
{
    // The last line has no line end and is dropped.
    WriteReplayFile(folder + "/ais.txt", kMoving + "\r\n" + kStill + "\r\n" + kStatic1 + "\r\n" +
                                             kStatic2 + "\r\n" + kBase + "\r\n" + kLast);
    view->aisActive = false; // the replay does not need AIS on
    ViewCommand(ID_READ_AIS);
    const std::multiset<int> heard = {232008128, 477553000, 366793760, 3669702};
    EXPECT_EQ(heard, Mmsis(view));
    const wxDateTime firstContact = view->aisReceiver.targets[0].firstSeen;
    ViewCommand(ID_READ_AIS);
    EXPECT_EQ(heard, Mmsis(view)); // one slot per MMSI
    EXPECT_EQ(firstContact, view->aisReceiver.targets[0].firstSeen);

    // Shown: scale 0.5 with its centre (the own position itself, where scale
    // 5 took whole degrees), the rows of the targets that are not base stations.
    view->scale = 5.0f;
    doc->ownLat = 45.5;
    doc->ownLon = 10.25;
    view->centreLat = 45;
    view->centreLon = 10;
    ViewCommand(ID_AIS_STATUS);
    EXPECT_EQ(0.5f, view->scale);
    EXPECT_EQ(45.5f, view->Geom().centreLat);
    EXPECT_EQ(10.25f, view->Geom().centreLon);
    ASSERT_TRUE(view->AisListShown());
    EXPECT_TRUE(Checked(ID_AIS_STATUS));
    wxListCtrl* list = view->aisListWindow->GetListctrl();
    ASSERT_TRUE(list);
    EXPECT_EQ(list, view->aisListWindow->list);
    ASSERT_EQ(kAisListColumns, list->GetColumnCount());
    for (int c = 0; c < kAisListColumns; ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list->GetColumn(c, column));
        EXPECT_EQ(kAisListColumnTable[c].heading, column.GetText());
        // Wide enough for its heading and its widest content in the list's
        // font, and never narrower than designed.
        EXPECT_GE(column.GetWidth(), kAisListColumnTable[c].width) << c;
        EXPECT_GT(column.GetWidth(), list->GetTextExtent(column.GetText()).x) << c;
        EXPECT_GT(column.GetWidth(), list->GetTextExtent(kAisListColumnTable[c].widest).x) << c;
    }
    // A dozen rows in sight, not two or three.
    EXPECT_GE(list->GetCountPerPage(), 10);
    EXPECT_EQ(*wxBLACK, list->GetBackgroundColour());
    ASSERT_EQ(3, list->GetItemCount());
    struct Row {
        const char* mmsi;
        wxColour text;
    };
    const Row rows[] = {{"232008128", wxColour(255, 0, 0)},  // moving
                        {"477553000", wxColour(0, 255, 0)},  // still
                        {"366793760", wxColour(0, 255, 0)}}; // known from type 5 only
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].mmsi, list->GetItemText(i, 0));
        EXPECT_EQ(rows[i].text, list->GetItemTextColour(i)) << i;
        EXPECT_EQ(*wxBLACK, list->GetItemBackgroundColour(i)) << i;
    }
    EXPECT_EQ("ADVENTURE HORNBLOWER", list->GetItemText(2, 1).Trim());
    EXPECT_EQ("0 0.0", list->GetItemText(2, 2));

    // Cleared, the list refills empty (with its columns).
    ViewCommand(ID_CLEAR_AIS);
    EXPECT_TRUE(Mmsis(view).empty());
    view->FillAISDlg();
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(kAisListColumns, list->GetColumnCount());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewAis, LongReplayShowsItsProgressAndCancelKeepsWhatWasRead)
{
    // Two pieces of the replay: the first all of one vessel, the second
    // ending with another.
    std::string bytes;
    while (bytes.size() < 100 * 1024)
        bytes += kMoving + "\r\n";
    bytes += kStill + "\r\n";
    WriteReplayFile(folder + "/ais.txt", bytes);
    const long oldAfter = WXTervaloView::replayProgressAfterMs;
    WXTervaloView::replayProgressAfterMs = 0; // as if the first piece took long
    guitest::CancelNextProgress();
    ViewCommand(ID_READ_AIS);
    WXTervaloView::replayProgressAfterMs = oldAfter;
    ASSERT_EQ(1u, guitest::AskedDialogs().size());
    EXPECT_EQ("Reading AIS file", guitest::AskedDialogs()[0].caption);
    EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));
}

TEST_F(ViewAis, MissingReplayFileIsLoggedAndTheProgramGoesOn)
{
    ASSERT_FALSE(wxFileExists(folder + "/ais.txt"));
    ViewCommand(ID_READ_AIS);
    ASSERT_FALSE(guitest::LoggedProblems().empty());
    EXPECT_TRUE(guitest::LoggedProblems().front().Contains("ais.txt"))
        << guitest::LoggedProblems().front();
    EXPECT_TRUE(Mmsis(view).empty());
}

TEST_F(ViewAis, ListWindowFollowsItsCloseBoxAndGoesWithItsView)
{
    ViewCommand(ID_AIS_STATUS);
    ASSERT_TRUE(view->AisListShown());
    EXPECT_EQ(view->chartFrame, view->aisListWindow->GetParent());
    EXPECT_EQ("AIS Summary", view->aisListWindow->GetTitle());

    // The close box hides it: the check mark goes, and the next command
    // shows it again at once.
    SettleWindows(); // mapped by the X server, as a window the user sees
    EXPECT_TRUE(view->aisListWindow->Close());
    SettleWindows();
    EXPECT_FALSE(view->AisListShown());
    EXPECT_FALSE(Checked(ID_AIS_STATUS));
    ViewCommand(ID_AIS_STATUS);
    EXPECT_TRUE(view->AisListShown());
    EXPECT_TRUE(Checked(ID_AIS_STATUS));
    SettleWindows();
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();
    EXPECT_FALSE(view->AisListShown());

    // A second chart window has a list of its own, gone with its view.
    WXTervaloDoc* second = NewChart();
    wxWeakRef<CAISReport> secondList = ViewOf(second)->aisListWindow.get();
    ASSERT_TRUE(secondList);
    EXPECT_NE(view->aisListWindow.get(), secondList.get());
    CloseChart(second);
    guitest::RunPendingEvents();
    EXPECT_FALSE(secondList);
    ViewOf(doc)->Activate(true);
}

// What a list shows: every cell and each row's colours.
struct ShownRow {
    std::vector<wxString> cells;
    wxColour text, background;
    bool operator==(const ShownRow& o) const
    {
        return cells == o.cells && text == o.text && background == o.background;
    }
};

std::vector<ShownRow> ShownRows(wxListCtrl* list)
{
    std::vector<ShownRow> rows;
    for (long i = 0; i < list->GetItemCount(); ++i) {
        ShownRow row;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            row.cells.push_back(list->GetItemText(i, c));
        row.text = list->GetItemTextColour(i);
        row.background = list->GetItemBackgroundColour(i);
        rows.push_back(row);
    }
    return rows;
}

// What the toolkit draws again of a list: the screen area of every paint of
// the list's windows (its rows and its header) while it lives.
class ListPaints : public wxEventFilter {
public:
    explicit ListPaints(wxListCtrl* list) : list(list) { wxEvtHandler::AddFilter(this); }
    ~ListPaints() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (event.GetEventType() == wxEVT_PAINT && window &&
            (window == list || window->GetParent() == list)) {
            const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
            for (wxRegionIterator r(window->GetUpdateRegion()); r; ++r) {
                wxRect rect = r.GetRect();
                rect.Offset(origin);
                drawn.Union(rect);
            }
        }
        return Event_Skip;
    }
    // Whether the part of row `item` in sight (within the client area of
    // the window that shows the rows) has been drawn.
    bool RowDrawn(long item) const
    {
        wxRect row;
        if (!list->GetItemRect(item, row))
            return false;
        row.SetPosition(list->ClientToScreen(row.GetPosition()));
        row.Intersect(RowsInSight());
        // The list tells a row one pixel lower than it draws it.
        row.Deflate(0, 1);
        return !row.IsEmpty() && drawn.Contains(row) == wxInRegion;
    }
    // The screen area in which the list shows its rows.
    wxRect RowsInSight() const
    {
        wxRect sight;
        for (wxWindow* child : list->GetChildren()) {
            const wxRect client(child->ClientToScreen(wxPoint(0, 0)), child->GetClientSize());
            if (client.height > sight.height)
                sight = client;
        }
        return sight;
    }
    std::string Describe(long item) const
    {
        wxRect row;
        list->GetItemRect(item, row);
        row.SetPosition(list->ClientToScreen(row.GetPosition()));
        const wxRect sight = RowsInSight();
        std::string text =
            wxString::Format("row %ld at %d,%d %dx%d; rows in sight %d,%d %dx%d; drawn:", item,
                             row.x, row.y, row.width, row.height, sight.x, sight.y, sight.width,
                             sight.height)
                .ToStdString();
        for (wxRegionIterator r(drawn); r; ++r)
            text += wxString::Format(" %d,%d %dx%d", r.GetX(), r.GetY(), r.GetW(), r.GetH())
                        .ToStdString();
        return text;
    }
    wxListCtrl* list;
    wxRegion drawn;
};

TEST_F(ViewAis, ListUpdatedInPlaceShowsWhatAFullRefillShowsAndKeepsTheUsersWidths)
{
    const wxDateTime now = wxDateTime::Now();
    CAIS::AISLog* targets = view->aisReceiver.targets;
    targets[0] = MakeTarget(232008128, "MOVING", 27000000, 600000, 133, 2842, now);
    targets[1] = MakeTarget(477553000, "STILL", 27060000, 660000, 0, 0, now);
    targets[2] = MakeTarget(366793760, "", 0, 0, 0, 0, now); // known from type 5 only
    ViewCommand(ID_AIS_STATUS);
    ASSERT_TRUE(view->AisListShown());
    SettleWindows();
    wxListCtrl* list = view->aisListWindow->GetListctrl();
    // The user widens the name column and narrows the course.
    list->SetColumnWidth(1, 333);
    list->SetColumnWidth(8, 41);

    // Each change of the table, shown in place, against a window of its own
    // filled once from the same table.
    const auto freshFill = [&] {
        CAISReport fresh(frame, wxID_ANY, "fresh");
        fresh.ShowRows(AisListRows(targets, CAIS::kTargets, wxDateTime::Now()));
        return ShownRows(fresh.GetListctrl());
    };
    const std::function<void()> changes[] = {
        [&] {}, // as shown
        [&] {   // a full table, some of it older than 6 minutes
            for (int i = 3; i < CAIS::kTargets; ++i)
                targets[i] = MakeTarget(200000000 + i, i % 3 ? "" : "VESSEL", 27000000 + i * 600,
                                        600000 - i * 600, i % 4 * 40, i * 10,
                                        now - wxTimeSpan::Minutes(i % 9));
        },
        [&] { list->EnsureVisible(150); }, // scrolled, nothing changed
        [&] {                              // moved and slowed, in sight and out of sight
            for (int i = 0; i < CAIS::kTargets; i += 7) {
                targets[i].lat += 6000;
                targets[i].sog = targets[i].sog ? 0 : 55;
            }
        },
        [&] { targets[0].lastSeen = now - wxTimeSpan::Minutes(7); }, // into the second pass
        [&] { view->aisReceiver.ClearAIS(); },                       // empty
    };
    ListPaints paints(list);
    for (size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE(step);
        const std::vector<ShownRow> before = ShownRows(list);
        changes[step]();
        // What the change itself drew (a scroll) is drawn before the refill.
        list->Update();
        guitest::RunPendingEvents();
        paints.drawn.Clear();
        view->FillAISDlg();
        const std::vector<ShownRow> after = ShownRows(list);
        EXPECT_EQ(freshFill(), after);
        // The rows in sight that show something new are drawn again.
        std::vector<long> changed;
        const long top = list->GetTopItem();
        const long end = std::min<long>(list->GetItemCount(), top + list->GetCountPerPage());
        for (long i = top; i < end; ++i)
            if (static_cast<size_t>(i) >= before.size() || !(before[i] == after[i]))
                changed.push_back(i);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const auto allDrawn = [&] {
            return std::all_of(changed.begin(), changed.end(),
                               [&](long i) { return paints.RowDrawn(i); });
        };
        while (!allDrawn() && std::chrono::steady_clock::now() < deadline)
            SettleWindows();
        for (long i : changed)
            EXPECT_TRUE(paints.RowDrawn(i)) << paints.Describe(i);
        EXPECT_EQ(333, list->GetColumnWidth(1));
        EXPECT_EQ(41, list->GetColumnWidth(8));
        EXPECT_EQ(kAisListColumns, list->GetColumnCount());
    }
    EXPECT_EQ(0, list->GetItemCount());
}

// The selected vessel stays selected as its row moves with a refill, and the
// selection goes when the vessel is no longer listed.
TEST_F(ViewAis, ListSelectionFollowsTheVessel)
{
    const wxDateTime now = wxDateTime::Now();
    CAIS::AISLog* targets = view->aisReceiver.targets;
    targets[0] = MakeTarget(232008128, "FIRST", 27000000, 600000, 133, 2842, now);
    targets[1] = MakeTarget(477553000, "SECOND", 27060000, 660000, 0, 0, now);
    targets[2] = MakeTarget(366793760, "THIRD", 27120000, 720000, 55, 900, now);
    ViewCommand(ID_AIS_STATUS);
    ASSERT_TRUE(view->AisListShown());
    wxListCtrl* list = view->aisListWindow->GetListctrl();
    ASSERT_EQ(3, list->GetItemCount());
    list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    const auto selectedVessels = [&] {
        std::vector<wxString> mmsis;
        for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
             i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            mmsis.push_back(list->GetItemText(i, 0));
        return mmsis;
    };
    const auto focusedVessel = [&] {
        const long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        return i >= 0 ? list->GetItemText(i, 0) : wxString();
    };
    ASSERT_EQ(std::vector<wxString>{"477553000"}, selectedVessels());

    // The first vessel falls silent and goes to the end: the second moves up
    // a row, the selection with it.
    targets[0].lastSeen = now - wxTimeSpan::Minutes(7);
    view->FillAISDlg();
    ASSERT_EQ("477553000", list->GetItemText(0, 0));
    EXPECT_EQ(std::vector<wxString>{"477553000"}, selectedVessels());
    EXPECT_EQ("477553000", focusedVessel());
    // A vessel heard for the first time comes in: the rows stay in place.
    targets[3] = MakeTarget(244710402, "FOURTH", 27180000, 780000, 10, 100, now);
    view->FillAISDlg();
    EXPECT_EQ(std::vector<wxString>{"477553000"}, selectedVessels());
    // The selected vessel leaves the table: nothing is selected, whatever
    // row its place goes to.
    targets[1] = targets[2];
    targets[2] = targets[3];
    targets[3] = CAIS::AISLog{};
    view->FillAISDlg();
    ASSERT_EQ(3, list->GetItemCount());
    EXPECT_TRUE(selectedVessels().empty());
    EXPECT_EQ("", focusedVessel());
}

// Where the user puts the list window it opens again, in this chart window
// and in the next, even over the chart; where the program put it, it is
// placed afresh.
TEST_F(ViewAis, ListReopensWhereTheUserPutIt)
{
    ViewCommand(ID_AIS_STATUS);
    ASSERT_TRUE(view->AisListShown());
    SettleWindows();
    // Over the middle of the chart, where the own vessel is.
    const wxRect chart = view->canvas->GetScreenRect();
    const wxPoint user(chart.x + chart.width / 2 - 50, chart.y + chart.height / 2 - 50);
    ASSERT_NE(user, view->aisListWindow->GetPosition());
    view->aisListWindow->Move(user);
    SettleWindows();
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();
    ASSERT_FALSE(view->AisListShown());
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();
    EXPECT_EQ(user, view->aisListWindow->GetPosition());
    // Closed with its close box, the same.
    EXPECT_TRUE(view->aisListWindow->Close());
    SettleWindows();
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();
    EXPECT_EQ(user, view->aisListWindow->GetPosition());
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();

    WXTervaloDoc* second = NewChart();
    WXTervaloView* secondView = ViewOf(second);
    wxCommandEvent command(wxEVT_MENU, ID_AIS_STATUS);
    secondView->ProcessEvent(command);
    SettleWindows();
    EXPECT_EQ(user, secondView->aisListWindow->GetPosition());
    CloseChart(second);
    guitest::RunPendingEvents();
    ViewOf(doc)->Activate(true);
}

// The list window goes beside the chart when the screen has room, else over
// the corner of the chart area that hides the fewest marks, above the chart
// window's status bar.
TEST(AisListPlacement, BesideTheChartElseTheFreestCornerAboveTheStatusBar)
{
    const wxRect screen(0, 0, 1920, 1200);
    const wxRect full(0, 0, 1920, 1200);
    // The chart of a window over the whole screen: menus and toolbar above,
    // the status bar below (from y = 1170).
    const wxRect area(0, 80, 1920, 1090);
    struct Case {
        const char* what;
        wxRect chart, area;
        wxSize list;
        std::vector<wxPoint> marks;
        wxPoint expected;
    } cases[] = {
        {"right", {0, 99, 1200, 700}, {0, 180, 1200, 590}, {600, 300}, {}, {1200, 99}},
        {"right, kept on the screen",
         {0, 1000, 1200, 150},
         {0, 1050, 1200, 70},
         {600, 300},
         {},
         {1200, 900}},
        {"left", {700, 0, 1200, 700}, {700, 80, 1200, 590}, {600, 300}, {}, {100, 0}},
        {"below", {0, 99, 1200, 700}, {0, 180, 1200, 590}, {1300, 300}, {}, {0, 799}},
        {"above", {0, 500, 1200, 700}, {0, 580, 1200, 590}, {1300, 300}, {}, {0, 200}},
        {"bottom right corner, free", full, area, {1300, 300}, {{960, 600}}, {620, 870}},
        {"bottom left, the right one hides a target",
         full,
         area,
         {1300, 300},
         {{960, 600}, {1800, 1100}},
         {0, 870}},
        {"top right, both bottom ones hide one",
         full,
         area,
         {1300, 300},
         {{1800, 1100}, {100, 1000}},
         {620, 80}},
        {"the fewest hidden",
         full,
         area,
         {1300, 700},
         {{700, 100}, {700, 1100}, {1000, 1100}},
         {620, 80}},
        {"taller than the room above the status bar: over the toolbar instead",
         full,
         area,
         {1300, 1150},
         {},
         {620, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AisListPlace(screen, c.chart, c.area, c.list, c.marks)) << c.what;
}

TEST_F(ViewAis, ListOpensWhereItHidesNeitherTheOwnVesselNorATarget)
{
    // Targets in three corners of the chart and around the own vessel in
    // its middle, as fractions of the chart's width and height: only the
    // bottom right corner is free.
    const wxRealPoint spots[] = {{0.1, 0.03}, {0.2, 0.05}, {0.3, 0.2},  {0.8, 0.15},  {0.9, 0.05},
                                 {0.1, 0.85}, {0.35, 0.9}, {0.5, 0.45}, {0.55, 0.55}, {0.45, 0.5}};
    const wxRect screen = wxDisplay(0u).GetClientArea();
    struct Case {
        const char* what;
        wxRect chart;
    } cases[] = {
        {"the chart window as it opens: room beside it", view->chartFrame->GetRect()},
        {"the chart window over the whole screen", screen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (view->AisListShown())
            ViewCommand(ID_AIS_STATUS);
        view->chartFrame->SetSize(c.chart);
        SettleWindows();
        doc->ownLat = 45;
        doc->ownLon = 10;
        view->scale = 0.5f; // the list's scale
        view->CentreOnOwnPosition(*doc);
        const wxSize client = view->canvas->GetClientSize();
        const wxPoint middle(client.x / 2, client.y / 2);
        const wxDateTime now = wxDateTime::Now();
        std::vector<wxPoint> marks = {view->canvas->ClientToScreen(middle)};
        int used = 0;
        for (const wxRealPoint& spot : spots) {
            const wxPoint p(static_cast<int>(spot.x * client.x),
                            static_cast<int>(spot.y * client.y));
            float lat = 0, lon = 0;
            view->PixToPos(p - middle, &lat, &lon);
            view->aisReceiver.targets[used] =
                MakeTarget(235000000 + used, "", static_cast<int>(lat * 600000),
                           static_cast<int>(lon * 600000), 50, 900, now);
            ++used;
            marks.push_back(view->canvas->ClientToScreen(p));
        }

        ViewCommand(ID_AIS_STATUS);
        ASSERT_TRUE(view->AisListShown());
        SettleWindows();
        const wxRect shown = view->aisListWindow->GetScreenRect();
        for (const wxPoint& m : marks)
            EXPECT_FALSE(shown.Contains(m)) << m.x << "," << m.y;
        EXPECT_TRUE(screen.Contains(shown));
        EXPECT_FALSE(shown.Intersects(view->chartFrame->GetStatusBar()->GetScreenRect()));
    }
    ViewCommand(ID_AIS_STATUS);
    view->chartFrame->SetSize(cases[0].chart);
    SettleWindows();
}

// A serial receiver unplugged while AIS is on: told as a lost TCP feed is,
// tried again each tick, and read again once it is plugged in.
TEST_F(ViewAis, UnpluggedReceiverIsToldAndReadAgainWhenItIsBack)
{
    PluggableDevice device;
    ASSERT_TRUE(device.ok);
    const std::string lost = "AIS feed lost (" + device.path + "): reconnecting";
    const std::string back = "AIS feed reconnected (" + device.path + ")";
    // Opened as at start-up with AIS on (the port dialog offers COM names
    // only).
    app->config->Write("AIS Port", device.Name());
    ASSERT_EQ(0, view->aisReceiver.Open());
    view->aisActive = true;
    guitest::ClearAsked();
    NoticeRecorder told;

    device.Unplug();
    ViewTick(); // the read finds it gone
    ViewTick(); // told; the device is not back
    EXPECT_EQ((std::vector<std::string>{lost}), told.Texts(Notice::Kind::Status));
    EXPECT_FALSE(view->aisReceiver.portOpen);

    device.Plug();
    ASSERT_TRUE(device.ok);
    ViewTick();
    EXPECT_EQ((std::vector<std::string>{lost, lost, back}), told.Texts(Notice::Kind::Status));
    EXPECT_TRUE(view->aisReceiver.portOpen);
    EXPECT_TRUE(Boxes().empty());
    device.Send(kMoving + "\r\n");
    SettleIo();
    view->tickCount = 14;
    ViewTick();
    EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));
    ViewCommand(ID_AIS_ENABLE); // off
}

// Whether a try of the view's tick to connect its feed is under way.
bool FeedConnecting(const WXTervaloView& view)
{
    return view.aisReceiver.tcpLink && view.aisReceiver.tcpLink->Connecting();
}

// A TCP feed whose server closes is told in the status field and in the list
// window's title and connected again as the GPS source is: one step a tick,
// and no tick waits for the server.
TEST_F(ViewAis, LostFeedIsToldAndConnectedAgainWithoutATickWaiting)
{
    LoopbackListener feed;
    const wxString peer = wxString::Format("127.0.0.1:%d", feed.port);
    const std::string lost = "AIS feed lost (" + peer.ToStdString() + "): reconnecting";
    const std::string back = "AIS feed reconnected (" + peer.ToStdString() + ")";
    AnswerSource("TCP/IP", "127.0.0.1", wxString::Format("%d", feed.port));
    ViewCommand(ID_AIS_ENABLE);
    ASSERT_TRUE(view->aisActive);
    ASSERT_TRUE(feed.AcceptClient());
    ViewCommand(ID_AIS_STATUS);
    SettleWindows();
    // What the program tells from here on (the status field's lines).
    NoticeRecorder told;

    feed.Send(kMoving + "\r\n");
    feed.CloseClient();
    SettleIo();
    // Found by the reads within a few ticks; the ticks connect again.
    for (int tick = 0; tick < 20 && !(told.notices.size() > 1 && view->aisReceiver.connected);
         ++tick) {
        ViewTick();
        SettleIo();
    }
    const std::vector<std::string> texts = told.Texts(Notice::Kind::Status);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(back, texts.back());
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_EQ(lost, texts[i]);
    EXPECT_TRUE(told.Texts(Notice::Kind::Box).empty());
    EXPECT_TRUE(view->aisReceiver.connected);
    ASSERT_TRUE(feed.AcceptClient());
    EXPECT_EQ("AIS Summary", view->aisListWindow->GetTitle());
    EXPECT_TRUE(view->aisActive);
    EXPECT_TRUE(Checked(ID_AIS_ENABLE));

    // The server gone for good: every tick says so and tries, quietly and
    // at once, and the title keeps saying so.
    feed.CloseClient();
    feed.CloseListener();
    SettleIo();
    for (int tick = 0; tick < 3 && view->aisReceiver.connected; ++tick)
        ViewTick();
    told.notices.clear();
    for (int tick = 0; tick < 2; ++tick) {
        ViewTick();
        EXPECT_FALSE(FeedConnecting(*view)) << "a refused try outlasted its tick";
    }
    EXPECT_EQ((std::vector<std::string>{lost, lost}), told.Texts(Notice::Kind::Status));
    EXPECT_TRUE(told.Texts(Notice::Kind::Box).empty());
    EXPECT_FALSE(view->aisReceiver.connected);
    EXPECT_EQ("AIS Summary - AIS feed lost, reconnecting", view->aisListWindow->GetTitle());
    EXPECT_TRUE(view->aisActive);
    // What came before the close was read and decoded at the cycle's end.
    view->tickCount = 14;
    ViewTick();
    EXPECT_EQ(std::multiset<int>{232008128}, Mmsis(view));

    // Switched off, the title is plain again and nothing is tried.
    told.notices.clear();
    ViewCommand(ID_AIS_ENABLE);
    ViewTick();
    EXPECT_EQ("AIS Summary", view->aisListWindow->GetTitle());
    EXPECT_TRUE(told.notices.empty());
    EXPECT_TRUE(Boxes().empty());
}

// A name server that answers only once the test lets it (at most 30 s on),
// as a slow or unreachable one does at sea: the feed's host name is then
// found on 127.0.0.1.
std::atomic<bool> lookUpReleased{false};
std::atomic<bool> lookUpAnswered{false};
std::string HeldResolver(const std::string&)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!lookUpReleased && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lookUpAnswered = true;
    return "127.0.0.1";
}

// The name server holds the answers of the look-ups asked from now on.
void HoldLookUps()
{
    lookUpReleased = false;
    lookUpAnswered = false;
}

// Lets the name server answer, and waits until it has.
bool ReleaseLookUps()
{
    lookUpReleased = true;
    return RunEventLoopUntil([] { return lookUpAnswered.load(); }, 30000);
}

// Puts a view's AIS on with its TCP feed down, to be connected by its tick.
void FeedDown(WXTervaloView& view, const wxString& host, int port)
{
    CAIS& ais = view.aisReceiver;
    ais.portName = "TCP/IP";
    ais.host = host;
    ais.portText = wxString::Format("%d", port);
    ais.connected = false;
    view.aisActive = true;
}

// Ticks the view, a tenth of a second apart with the events of the program
// running between, until done() holds; false when the deadline passed.
bool TickUntil(WXTervaloView& view, const std::function<bool()>& done, long timeoutMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end) {
        wxUpdateUIEvent tick(ID_VIEW_TICK);
        view.ProcessEvent(tick);
        RunEventLoopUntil(done, 100);
    }
    return done();
}

// The tick connects the feed by a look-up on a thread of its own and a
// connect that later ticks look at: a tick returns with the try still under
// way while the name server holds its answer. A feed that was never up is
// told as being connected, one that was up as lost. AIS switched off while
// the name is looked up keeps no connection.
TEST_F(ViewAis, FeedReconnectHoldsNoTick)
{
    LoopbackListener feed;
    const std::string peer = "ais.boat:" + std::to_string(feed.port);
    HoldLookUps();
    CSMTPSocket::SetResolver(&HeldResolver);
    FeedDown(*view, "ais.boat", feed.port); // as when switched on inside another exchange
    NoticeRecorder told;
    for (int tick = 0; tick < 2; ++tick) {
        ViewTick();
        EXPECT_TRUE(FeedConnecting(*view)) << "the tick waited for the name server";
    }
    EXPECT_FALSE(view->aisReceiver.connected);
    lookUpReleased = true;
    EXPECT_TRUE(TickUntil(*view, [&] { return view->aisReceiver.connected; }));
    ASSERT_TRUE(feed.AcceptClient());
    std::vector<std::string> texts = told.Texts(Notice::Kind::Status);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ("AIS feed connected (" + peer + ")", texts.back());
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_EQ("AIS feed (" + peer + "): connecting", texts[i]) << i;

    // Lost, and AIS switched off while the name is looked up again.
    feed.CloseClient();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!view->aisReceiver.FeedDown() && std::chrono::steady_clock::now() < end) {
        SettleIo();
        view->aisReceiver.ReadAIS(); // finds the peer gone
    }
    ASSERT_TRUE(view->aisReceiver.FeedDown());
    told.notices.clear();
    HoldLookUps();
    ViewTick();
    EXPECT_TRUE(FeedConnecting(*view));
    ViewCommand(ID_AIS_ENABLE);
    EXPECT_FALSE(view->aisActive);
    // Once the name server has answered, nothing connects.
    EXPECT_TRUE(ReleaseLookUps());
    ViewTick();
    guitest::RunPendingEvents();
    EXPECT_FALSE(feed.Pending(100)) << "connected after AIS was switched off";
    EXPECT_EQ(std::vector<std::string>{"AIS feed lost (" + peer + "): reconnecting"},
              told.Texts(Notice::Kind::Status));
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_FALSE(view->aisReceiver.connected);
}

// The user closes a chart window while its tick connects the feed again:
// the try goes with the window, and the program goes on.
TEST_F(ViewAis, ChartWindowClosedWhileItsFeedConnectsAgain)
{
    LoopbackListener feed;
    HoldLookUps();
    CSMTPSocket::SetResolver(&HeldResolver);
    WXTervaloDoc* second = NewChart();
    WXTervaloView* secondView = ViewOf(second);
    ASSERT_TRUE(secondView);
    FeedDown(*secondView, "ais.boat", feed.port);
    wxWeakRef<WXTervaloView> watched(secondView);
    wxUpdateUIEvent tick(ID_VIEW_TICK);
    secondView->ProcessEvent(tick); // the look-up goes on
    FrameOf(second)->Close(true);
    guitest::RunPendingEvents();
    EXPECT_FALSE(watched);
    EXPECT_TRUE(ReleaseLookUps());
    guitest::RunPendingEvents();
    EXPECT_FALSE(feed.Pending(100)) << "the closed window's try connected";
    CSMTPSocket::SetResolver(nullptr);

    // The first window's view ticks on.
    view->Activate(true);
    ViewTick();
    EXPECT_EQ(1, view->tickCount);
}

namespace {

// What a wait's hook runs once: a command or a window made while another
// exchange (the hourly upload, say) waits for its server.
std::function<void()> insideTheWait;
void RunInsideTheWait()
{
    if (std::function<void()> call = std::exchange(insideTheWait, nullptr))
        call();
}

} // namespace

// AIS switched on while another exchange runs, by the user or with a chart
// window made then: inside that exchange's wait, where no wait may start,
// or between its waits, while it holds the turn. No box, AIS is on with its
// feed down, and the ticks connect it.
TEST_F(ViewAis, AisSwitchedOnInsideAnotherWaitIsConnectedByTheTicks)
{
    LoopbackListener feed;
    const wxString port = wxString::Format("%d", feed.port);
    enum class Where { InsideTheWait, HoldingTheTurn };
    struct Case {
        const char* what;
        bool newWindow;
        Where where;
    } cases[] = {
        {"switched on by the user inside the wait", false, Where::InsideTheWait},
        {"a chart window made inside the wait", true, Where::InsideTheWait},
        {"switched on by the user while the turn is held", false, Where::HoldingTheTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WXTervaloView* on = view;
        WXTervaloDoc* second = nullptr;
        std::function<void()> switchOn;
        if (c.newWindow) {
            app->config->Write("AIS Active", "TRUE");
            app->config->Write("AIS Port", "TCP/IP");
            app->config->Write("AIS IP", "127.0.0.1");
            app->config->Write("AIS IPPort", port);
            switchOn = [&] {
                second = NewChart();
                on = ViewOf(second);
            };
        } else {
            switchOn = [&] {
                AnswerSource("TCP/IP", "127.0.0.1", port);
                ViewCommand(ID_AIS_ENABLE);
            };
        }
        if (c.where == Where::InsideTheWait) {
            insideTheWait = switchOn;
            const CSMTPSocket::WaitHook saved = CSMTPSocket::GetWaitHook();
            CSMTPSocket::SetWaitHook(&RunInsideTheWait);
            CSMTPSocket::Pause(100);
            CSMTPSocket::SetWaitHook(saved);
        } else {
            ExchangeQueue::Turn upload("upload");
            switchOn();
        }

        ASSERT_TRUE(on);
        EXPECT_TRUE(Boxes().empty()) << Boxes().front().message;
        EXPECT_TRUE(on->aisActive);
        EXPECT_TRUE(on->aisReceiver.FeedDown());
        EXPECT_FALSE(feed.Pending(100)) << "connected inside the other exchange";

        EXPECT_TRUE(TickUntil(*on, [&] { return on->aisReceiver.connected; }));
        EXPECT_TRUE(feed.AcceptClient());
        feed.CloseClient();
        if (second)
            CloseChart(second);
        else
            ViewCommand(ID_AIS_ENABLE); // off again
        app->config->Write("AIS Active", "FALSE");
    }
}

// A chart window made with AIS on opens at once, whatever its TCP server
// does: no box while the server's name is still being looked up, AIS on with
// its feed down (told as being connected, not as lost), and the ticks connect
// the feed once the name is known.
TEST_F(ViewAis, ChartWindowWithAisOnOpensWithoutWaitingForItsServer)
{
    LoopbackListener feed;
    const std::string peer = "ais.boat:" + std::to_string(feed.port);
    app->config->Write("AIS Active", "TRUE");
    app->config->Write("AIS Port", "TCP/IP");
    app->config->Write("AIS IP", "ais.boat");
    app->config->Write("AIS IPPort", wxString::Format("%d", feed.port));
    HoldLookUps();
    CSMTPSocket::SetResolver(&HeldResolver);
    NoticeRecorder told;

    WXTervaloDoc* second = NewChart();
    WXTervaloView* on = ViewOf(second);
    const bool answeredWhileMade = lookUpAnswered;
    lookUpReleased = true;
    ASSERT_TRUE(on);
    EXPECT_FALSE(answeredWhileMade) << "the window waited for the name look-up";
    EXPECT_TRUE(told.Texts(Notice::Kind::Box).empty()) << told.Texts(Notice::Kind::Box).front();
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().message;
    EXPECT_TRUE(on->aisActive);
    EXPECT_TRUE(on->aisReceiver.FeedDown());

    EXPECT_TRUE(TickUntil(*on, [&] { return on->aisReceiver.connected; }));
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_TRUE(feed.AcceptClient());
    const std::vector<std::string> texts = told.Texts(Notice::Kind::Status);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ("AIS feed connected (" + peer + ")", texts.back());
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_EQ("AIS feed (" + peer + "): connecting", texts[i]) << i;
    feed.CloseClient();
    CloseChart(second);
    app->config->Write("AIS Active", view->aisActive ? "TRUE" : "FALSE");
}

// ---------------------------------------------------------------- the upload

TEST_F(ViewAis, UploadGoesOnlyAfterConsentAndFailuresAreLoggedWithoutABox)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    ASSERT_NE(0, server.Port());
    UploadTo(server);
    view->aisReceiver.Process(wxString(kMoving));
    UploadLogRecorder uploadLog;

    // No: nothing is sent and the switch stays off.
    guitest::AnswerNext(wxID_NO);
    ViewCommand(ID_AIS_FTP);
    guitest::RunPendingEvents();
    std::vector<guitest::AskedDialog> asked = Boxes();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Confirm", asked[0].caption);
    // On the chart window (a message box takes the canvas's frame).
    EXPECT_TRUE(asked[0].parent == view->canvas ||
                asked[0].parent == wxGetTopLevelParent(view->canvas));
    // It says what leaves the vessel.
    EXPECT_TRUE(asked[0].message.Contains("own position")) << asked[0].message;
    EXPECT_TRUE(asked[0].message.Contains("fixed id")) << asked[0].message;
    EXPECT_FALSE(asked[0].message.Contains("anonymously")) << asked[0].message;
    EXPECT_TRUE(server.Files().empty());
    EXPECT_FALSE(view->uploadActive);
    EXPECT_FALSE(Checked(ID_AIS_FTP));
    EXPECT_EQ("FALSE", Key("FTPACTIVE"));

    // Yes: switched on and sent at once, with AIS off.
    view->aisActive = false;
    guitest::AnswerNext(wxID_YES);
    ViewCommand(ID_AIS_FTP);
    guitest::RunPendingEvents();
    EXPECT_TRUE(view->uploadActive);
    EXPECT_TRUE(Checked(ID_AIS_FTP));
    EXPECT_EQ("TRUE", Key("FTPACTIVE"));
    const std::string id = Key("FTPID").ToStdString();
    std::map<std::string, std::string> files = server.Files();
    ASSERT_EQ(3u, files.size());
    EXPECT_EQ(1u, files.count(id));
    EXPECT_EQ(1u, files.count(id + ".id"));
    ASSERT_EQ(1u, files.count("telmoru.xml"));
    EXPECT_NE(std::string::npos, files["telmoru.xml"].find("<ship ")) << files["telmoru.xml"];
    EXPECT_TRUE(uploadLog.lines.empty());

    // The hourly upload of the tick, to a server that refuses: told in the
    // status bar and logged in the upload log, no box, and the ticks go on.
    RefusingPort refusing;
    app->config->Write("FTPPORT", wxString::Format("%d", refusing.port));
    view->aisActive = true;
    view->uploadTickCount = 240;
    view->tickCount = 14;
    guitest::ClearAsked();
    ViewTick();
    EXPECT_EQ(0, view->uploadTickCount);
    guitest::RunPendingEvents();
    EXPECT_EQ(std::vector<wxString>{"Upload failed: 127.0.0.1: Couldn't connect"}, uploadLog.lines);
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    EXPECT_TRUE(guitest::LoggedProblems().empty());
    ViewTick();
    EXPECT_EQ(1, view->tickCount);
    view->aisActive = false;

    // Switching off asks nothing.
    ViewCommand(ID_AIS_FTP);
    EXPECT_FALSE(view->uploadActive);
    EXPECT_EQ("FALSE", Key("FTPACTIVE"));
    EXPECT_TRUE(guitest::AskedDialogs().empty());
}

// A failed upload says which step failed (here the login), and the notice
// stays in the status field beside the cursor readout until the next upload
// tells its own result.
TEST_F(ViewAis, FailedUploadSaysWhichStepFailedAndStaysBesideTheReadout)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "another-password");
    ASSERT_NE(0, server.Port());
    UploadTo(server);
    UploadLogRecorder uploadLog;
    const wxString refused = "Upload failed: 127.0.0.1: Login refused";
    wxStatusBar* status = view->chartFrame->GetStatusBar();
    const auto moveTheMouse = [&] {
        wxMouseEvent move(wxEVT_MOTION);
        const wxSize size = view->canvas->GetClientSize();
        move.m_x = size.x / 2 + 40;
        move.m_y = size.y / 2 - 30;
        move.SetEventObject(view->canvas);
        view->canvas->GetEventHandler()->ProcessEvent(move);
        return status->GetStatusText(0);
    };

    view->uploadActive = true;
    view->AISFTPUp();
    EXPECT_EQ(std::vector<wxString>{refused}, uploadLog.lines);
    EXPECT_TRUE(status->GetStatusText(0).StartsWith(refused)) << status->GetStatusText(0);
    const wxString line = moveTheMouse();
    ASSERT_FALSE(view->readoutText.empty());
    EXPECT_TRUE(line.StartsWith(refused)) << line;
    EXPECT_TRUE(line.EndsWith(view->readoutText)) << line;

    // The next upload goes through: the notice goes with it.
    app->config->Write("FTPPASS", "another-password");
    view->AISFTPUp();
    app->config->DeleteEntry("FTPPASS");
    EXPECT_EQ(3u, server.Files().size());
    EXPECT_EQ(1u, uploadLog.lines.size());
    EXPECT_EQ(view->readoutText, moveTheMouse());
    EXPECT_TRUE(Boxes().empty());
}

// Switched on with no FTP server set, the upload says so, naming the key to
// write and the file it is kept in.
TEST_F(ViewAis, UploadSwitchedOnWithoutAServerSaysWhichSettingIsMissing)
{
    auto* settings = dynamic_cast<AppConfig*>(app->config);
    ASSERT_TRUE(settings);
    guitest::AnswerNext(wxID_YES);
    ViewCommand(ID_AIS_FTP);
    guitest::RunPendingEvents();
    EXPECT_TRUE(view->uploadActive);
    const std::vector<guitest::AskedDialog> asked = Boxes();
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ("Confirm", asked[0].caption);
    EXPECT_EQ("Message", asked[1].caption);
    EXPECT_TRUE(asked[1].message.Contains("\"FTPHOST\"")) << asked[1].message;
    EXPECT_TRUE(asked[1].message.Contains(settings->LocalFile())) << asked[1].message;
    ViewCommand(ID_AIS_FTP); // off
}

// The upload of a second chart window that comes while another runs waits
// its turn and goes after it; one whose window closes before its turn goes
// with the window.
TEST_F(ViewAis, UploadOfAnotherWindowWaitsItsTurnAndGoes)
{
    REQUIRE_FTP_SERVER();
    // A server slow enough that the upload waits for each of its replies.
    FtpServer server("tervalo", "kbq71", {"--slow", "0.2"});
    ASSERT_NE(0, server.Port());
    UploadTo(server);
    const wxDateTime now = wxDateTime::Now();
    view->aisReceiver.targets[0] = MakeTarget(232008128, "FIRST", 0, 0, 0, 0, now);
    WXTervaloDoc* second = NewChart();
    WXTervaloDoc* third = NewChart();
    ViewOf(second)->aisReceiver.targets[0] = MakeTarget(477553000, "SECOND", 0, 0, 0, 0, now);
    ViewOf(third)->aisReceiver.targets[0] = MakeTarget(366793760, "THIRD", 0, 0, 0, 0, now);
    for (WXTervaloView* each : {view, ViewOf(second), ViewOf(third)})
        each->uploadActive = true;
    NoticeRecorder told;
    UploadLogRecorder uploadLog;

    // Each comes as the hourly upload does, after its tick; the second and
    // the third while the first waits for the server, and the third's window
    // closes before its turn.
    view->CallAfter(&WXTervaloView::AISFTPUp);
    ViewOf(second)->CallAfter(&WXTervaloView::AISFTPUp);
    ViewOf(third)->CallAfter(&WXTervaloView::AISFTPUp);
    wxTheApp->CallAfter([&] { FrameOf(third)->Close(true); });
    const auto markers = [&] {
        const std::map<std::string, std::string> files = server.Files();
        const auto found = files.find("telmoru.xml");
        return found == files.end() ? std::string() : found->second;
    };
    RunEventLoopUntil([&] { return markers().find("SECOND") != std::string::npos; }, 30000);
    // Nothing is kept any more and no exchange runs: a third would have
    // started by now.
    EXPECT_TRUE(RunEventLoopUntil(
        [] { return ExchangeQueue::Kept() == 0 && !ExchangeQueue::Busy(); }, 30000));

    EXPECT_NE(std::string::npos, markers().find("SECOND")) << markers();
    EXPECT_EQ(std::string::npos, markers().find("THIRD")) << markers();
    EXPECT_EQ((std::vector<std::string>{"Upload waits for the other upload to end",
                                        "Upload waits for the other upload to end"}),
              told.Texts(Notice::Kind::Status));
    EXPECT_TRUE(uploadLog.lines.empty());
    EXPECT_TRUE(Boxes().empty());
    CloseChart(second);
    view->Activate(true);
}

// An upload kept for its turn is switched off by the user meanwhile: when
// its turn comes, nothing is sent.
TEST_F(ViewAis, UploadSwitchedOffWhileItWaitsItsTurnSendsNothing)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    ASSERT_NE(0, server.Port());
    UploadTo(server);
    view->aisReceiver.Process(wxString(kMoving));
    view->uploadActive = true;
    {
        ExchangeQueue::Turn other("upload"); // another window's, waiting for its server
        view->AISFTPUp();
        EXPECT_EQ(1u, ExchangeQueue::Kept());
        ViewCommand(ID_AIS_FTP); // off
        EXPECT_FALSE(view->uploadActive);
    }
    EXPECT_TRUE(RunEventLoopUntil(
        [] { return ExchangeQueue::Kept() == 0 && !ExchangeQueue::Busy(); }, 30000));
    EXPECT_TRUE(server.Files().empty());
    EXPECT_TRUE(Boxes().empty());
}

namespace {

// The program's wait hook, run after what the test runs inside the wait.
CSMTPSocket::WaitHook programHook = nullptr;
void RunInsideTheWaitThenTheProgramsHook()
{
    RunInsideTheWait();
    if (programHook)
        programHook();
}

} // namespace

// An upload asked for while another exchange waits for its server (the GRIB
// request's mail, the AIS feed switched on) waits its turn, and goes as soon
// as that exchange has ended: while the box telling its outcome still waits
// for the user's OK. Nothing holds the turn while the request's dialog is
// open either.
TEST_F(ViewAis, UploadKeptBehindAnotherExchangeGoesWhileItsOutcomeIsShown)
{
    REQUIRE_FTP_SERVER();
    std::string why;
    if (!SinkAvailable(&why))
        GTEST_SKIP() << why;
    TempFolder mailFolder("isovane-mail");
    SmtpSink mailServer(mailFolder.Path(), {});
    ASSERT_NE(0, mailServer.Port());
    RefusingPort noAisServer;
    view->aisReceiver.Process(wxString(kMoving));
    view->uploadActive = true;
    wxStatusBar* status = view->chartFrame->GetStatusBar();

    struct Case {
        const char* what;
        std::function<void()> answer;  // the command's dialog
        std::function<void()> command; // the user's
        wxString outcome;              // the first box after the exchange
    };
    bool dialogHeldTheTurn = true;
    const Case cases[] = {
        {"GRIB request",
         [&] {
             guitest::AnswerNext([&](wxDialog& dialog) {
                 auto& request = dynamic_cast<CEmail&>(dialog);
                 dialogHeldTheTurn = ExchangeQueue::Busy();
                 request.InitDialog();
                 request.GetEmail()->ChangeValue("skipper@boat.example");
                 request.GetSmtp()->ChangeValue("127.0.0.1");
                 request.GetPort()->ChangeValue(wxString::Format("%d", mailServer.Port()));
                 request.TransferDataFromWindow();
                 return wxID_OK;
             });
         },
         [&] { RequestGribForDocument(*doc); }, "Your request has been sent"},
        {"AIS connection",
         [&] { AnswerSource("TCP/IP", "ais.boat", wxString::Format("%d", noAisServer.port)); },
         [&] { ViewCommand(ID_AIS_ENABLE); }, "Could not connect to the AIS server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FtpServer uploads("tervalo", "kbq71");
        ASSERT_NE(0, uploads.Port());
        UploadTo(uploads);
        const auto uploaded = [&] { return uploads.Files().count("telmoru.xml") > 0; };
        HoldLookUps();
        CSMTPSocket::SetResolver(&HeldResolver);
        guitest::ClearAsked();

        // The upload comes inside the exchange's first wait; the AIS
        // server's name is known from then on.
        wxString told;
        insideTheWait = [&] {
            view->AISFTPUp();
            told = status->GetStatusText(0);
            lookUpReleased = true;
        };
        bool turnHeldWhileShown = true;
        bool uploadedWhileShown = false;
        c.answer();
        // The box of the outcome waits for its OK until the upload is there.
        guitest::AnswerNext([&](wxDialog&) {
            turnHeldWhileShown = ExchangeQueue::Busy();
            uploadedWhileShown = RunEventLoopUntil(uploaded, 30000);
            return wxID_OK;
        });
        programHook = CSMTPSocket::GetWaitHook();
        CSMTPSocket::SetWaitHook(&RunInsideTheWaitThenTheProgramsHook);
        c.command();
        CSMTPSocket::SetWaitHook(programHook);
        CSMTPSocket::SetResolver(nullptr);

        EXPECT_FALSE(insideTheWait) << "the exchange never waited";
        EXPECT_EQ("Upload waits for the " + wxString(c.what) + " to end", told);
        const std::vector<guitest::AskedDialog> boxes = Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes[0].message.StartsWith(c.outcome)) << boxes[0].message;
        EXPECT_FALSE(turnHeldWhileShown);
        EXPECT_TRUE(uploadedWhileShown) << "the upload waited for the box's OK";
    }
    EXPECT_FALSE(dialogHeldTheTurn);
    EXPECT_FALSE(view->aisActive);
}

} // namespace
