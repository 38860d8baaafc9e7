// The fixture of the GPS source tests in the running program: the main
// frame with its ticker stopped (the tests drive the ticks), the GPS mode
// off, a working folder for the links to the pseudo-terminal, the boxes
// answered and recorded by the test harness, and the view ticks counted.
#pragma once

#include "../app/AppTestSupport.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GpsSelectDialog.h"
#include "GuiTest.h"
#include "MainFrame.h"
#include "ProgramNotices.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace apptest;

// The texts of the message boxes asked since the last ClearAsked.
inline std::vector<wxString> Boxes()
{
    std::vector<wxString> texts;
    for (const guitest::AskedDialog& asked : guitest::AskedDialogs())
        if (asked.className == "wxMessageDialog" || !asked.message.empty()) {
            EXPECT_EQ("Message", asked.caption) << asked.message;
            texts.push_back(asked.message);
        }
    return texts;
}

class GpsSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = &StartedApp();
        frame = app->GetMainFrame();
        // What the program's start-up does for the receivers: they read the
        // settings through the global configuration object and show their
        // texts in message boxes.
        wxConfigBase::Set(app->config);
        oldSink = SetNoticeSink(&boxes);
        // The test drives the ticks itself.
        frame->ticker->Stop();
        if (frame->gpsEnabled)
            Command();
        frame->gps.serialPort->Close();
        frame->gps.portOpen = false; // as in a run that has opened no port yet
        frame->gps.fixValid = false;
        frame->gps.nmeaText.clear();
        frame->gpsTick = 0;

        // Port names beyond "COM4" are device paths relative to the working
        // folder: the tests put links to the pseudo-terminal there.
        oldCwd = wxGetCwd();
        folder = guitest::TestHome() + "/gps";
        wxMkdir(folder);
        wxSetWorkingDirectory(folder);

        doc = Documents().front();
        ViewOf(doc)->Activate(true);
        ViewOf(doc)->tickCount = 0; // a fresh cycle, whatever earlier tests left
        viewTicks.reset(new EventCounter(ViewOf(doc), wxEVT_UPDATE_UI, ID_VIEW_TICK));
        guitest::ClearAsked();
    }

    void TearDown() override
    {
        viewTicks.reset();
        if (frame->gpsEnabled)
            Command();
        frame->gps.serialPort->Close();
        for (const char* link : {"COM5", "COM9"})
            wxRemoveFile(folder + "/" + link);
        wxSetWorkingDirectory(oldCwd);
        SetNoticeSink(oldSink);
        wxConfigBase::Set(nullptr);
        frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
        guitest::ClearAsked();
    }

    // "GPS Mode" chosen by the user.
    void Command()
    {
        wxCommandEvent command(wxEVT_MENU, ID_GPS_FIX);
        frame->GetEventHandler()->ProcessEvent(command);
    }

    // Switches the mode on, answering the port dialog with these choices.
    void ChooseSource(const wxString& port, const wxString& host = "", const wxString& ipPort = "")
    {
        guitest::AnswerNext([=](wxDialog& dialog) {
            auto& sel = dynamic_cast<CGPSSel&>(dialog);
            EXPECT_TRUE(sel.GetChoice()->SetStringSelection(port)) << port;
            sel.GetIp()->SetValue(host);
            sel.GetPort()->SetValue(ipPort);
            sel.TransferDataFromWindow();
            return wxID_OK;
        });
        Command();
    }

    void Tick()
    {
        wxUpdateUIEvent tick(ID_FRAME_TICK);
        tick.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(tick);
    }

    // Ticks, with the events of the program running between them, until
    // done() holds or the deadline passes; returns done(). The first tick
    // comes at once, each further one after a tenth of a second.
    bool TickUntil(const std::function<bool()>& done, long timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Tick();
            guitest::RunPendingEvents();
            if (!done())
                wxMilliSleep(100);
        }
        return done();
    }

    bool CheckMark()
    {
        wxUpdateUIEvent update(ID_GPS_FIX);
        frame->GetEventHandler()->ProcessEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    }

    wxString Key(const wxString& key) { return app->config->Read(key, "<missing>"); }

    WXTervaloApp* app = nullptr;
    WXTervaloFrame* frame = nullptr;
    WXTervaloDoc* doc = nullptr;
    std::unique_ptr<EventCounter> viewTicks;
    ProgramNotices boxes;
    NoticeSink* oldSink = nullptr;
    wxString oldCwd, folder;
};
