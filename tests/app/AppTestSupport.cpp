/*
 * Starts the program once per test process, on a seeded settings file and an empty resource
 * folder, and records the dialogs start-up asked. The other helpers then find documents, views and
 * frames, open and close chart windows, send menu commands and read update-UI state. Documents,
 * NewChart, CloseChart and ChartWindowTest call StartedApp themselves, so any of them may come
 * first.
 */
#include "AppTestSupport.h"

#include "ChartFrame.h"
#include "ChartView.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

namespace apptest {

const char* const kSeedSettings = "UTCCHeck=FALSE\n"
                                  "mru1=/data/one.grb\nmru2=/data/two.grb\nmru3=/data/three.grb\n"
                                  "mru4=/data/four.grb\nmru5=/data/five.grb\nmru6=/data/six.grb\n"
                                  "SMTPpass=left by an old version\n";

namespace {
// Start-up's dialog captions, each tagged with whether it had a parent; filled once by StartedApp.
std::vector<wxString> g_startupAsked;
}

wxString SettingsPath() { return guitest::TestHome() + "/.KESTA1"; }

wxString SettingsText()
{
    wxString text;
    // A missing or unreadable file gives an empty string.
    wxFFile file(SettingsPath(), "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

WXTervaloApp& StartedApp()
{
    static bool started = false;
    WXTervaloApp& app = wxGetApp();
    if (started)
        return app;
    // Set before start-up runs, so a later call returns the app without running start-up again,
    // even if CallOnInit failed.
    started = true;
    {
        // The inner scope closes the file, so it is written before start-up reads it.
        wxFFile seed(SettingsPath(), "w");
        seed.Write(kSeedSettings);
    }
    // An empty resource folder: no splash, no help book, no data files.
    const wxString resources = guitest::TestHome() + "/resources";
    wxMkdir(resources);
    wxSetEnv("ISOVANE_RESOURCES", resources);

    // Cleared so that only start-up's own dialogs and log lines are recorded.
    guitest::ClearAsked();
    guitest::ClearLog();
    EXPECT_TRUE(app.CallOnInit());
    guitest::RunPendingEvents();
    for (const guitest::AskedDialog& asked : guitest::AskedDialogs())
        g_startupAsked.push_back(asked.caption + (asked.hadParent ? " (parent)" : " (no parent)"));
    // Cleared again so the first test sees none of start-up's dialogs.
    guitest::ClearAsked();
    return app;
}

const std::vector<wxString>& StartupAsked() { return g_startupAsked; }

std::vector<WXTervaloDoc*> Documents()
{
    std::vector<WXTervaloDoc*> docs;
    for (wxDocument* doc : StartedApp().docManager->GetDocumentsVector())
        if (auto* d = wxDynamicCast(doc, WXTervaloDoc))
            docs.push_back(d);
    return docs;
}

WXTervaloView* ViewOf(WXTervaloDoc* doc)
{
    return wxDynamicCast(doc->GetFirstView(), WXTervaloView);
}

ChartFrame* FrameOf(WXTervaloDoc* doc)
{
    WXTervaloView* view = ViewOf(doc);
    return view ? dynamic_cast<ChartFrame*>(view->chartFrame) : nullptr;
}

WXTervaloDoc* NewChart()
{
    wxDocument* doc = StartedApp().docManager->CreateDocument(wxEmptyString, wxDOC_NEW);
    guitest::RunPendingEvents();
    return wxDynamicCast(doc, WXTervaloDoc);
}

void CloseChart(WXTervaloDoc* doc)
{
    // A failed ASSERT returns from here, so the frame stays open.
    ASSERT_GT(StartedApp().viewCount, 1) << "closing the last window would end the process";
    FrameOf(doc)->Close(true);
    guitest::RunPendingEvents();
}

void ChartWindowTest::SetUp()
{
    StartedApp();
    doc = NewChart();
    ASSERT_NE(doc, nullptr);
    view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    guitest::ClearAsked();
}

void ChartWindowTest::TearDown()
{
    if (doc)
        CloseChart(doc);
}

void ChartWindowTest::ExpectNoDialogAsked()
{
    // gtest builds the message only on failure, so front() is read only when the list is not
    // empty.
    EXPECT_TRUE(guitest::AskedDialogs().empty()) << guitest::AskedDialogs().front().caption << ": "
                                                 << guitest::AskedDialogs().front().message;
}

void SendCommand(WXTervaloDoc* doc, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(FrameOf(doc));
    doc->ProcessEvent(event);
}

bool CommandEnabled(wxEvtHandler* handler, int id)
{
    wxUpdateUIEvent event(id);
    handler->ProcessEvent(event);
    // False when no handler set the enabled state, as well as when it was disabled.
    return event.GetSetEnabled() && event.GetEnabled();
}

bool CommandChecked(wxEvtHandler* handler, int id)
{
    wxUpdateUIEvent event(id);
    handler->ProcessEvent(event);
    return event.GetSetChecked() && event.GetChecked();
}

} // namespace apptest
