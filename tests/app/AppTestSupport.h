#pragma once
// Starting the program inside a GUI test process, and small helpers shared by
// the application tests.
#include "App.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class WXTervaloDoc;
class WXTervaloView;
class ChartFrame;

namespace apptest {

// The settings file every test process starts from.
extern const char* const kSeedSettings;

// Runs the program's start-up once per process on a seeded settings file in
// the private HOME and returns the application. What start-up asked is kept
// in StartupAsked().
WXTervaloApp& StartedApp();
const std::vector<wxString>& StartupAsked();
wxString SettingsPath();
wxString SettingsText();

// The open documents, oldest first.
std::vector<WXTervaloDoc*> Documents();
WXTervaloView* ViewOf(WXTervaloDoc* doc);
ChartFrame* FrameOf(WXTervaloDoc* doc);
// A new chart window (document, view and frame), like the New command.
WXTervaloDoc* NewChart();
// Closes a chart window that is not the last one.
void CloseChart(WXTervaloDoc* doc);

// A menu command sent to a chart window's document, as its frame sends it.
void SendCommand(WXTervaloDoc* doc, int id);
// What a handler's update event says of a command.
bool CommandEnabled(wxEvtHandler* handler, int id);
bool CommandChecked(wxEvtHandler* handler, int id);

// A test with a new chart window of its own (document, view and frame),
// closed after the test. What the test's dialogs asked starts empty.
class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Fails the test when it left a dialog asked.
    static void ExpectNoDialogAsked();

    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

// Counts the events of one type and id that reach a handler, then lets them
// go on to the handler's own table; unbinds itself.
class EventCounter {
public:
    template <typename Event>
    EventCounter(wxEvtHandler* handler, const wxEventTypeTag<Event>& type, int id)
        : m_unbind([=] { handler->Unbind(type, &EventCounter::Count<Event>, this, id); })
    {
        handler->Bind(type, &EventCounter::Count<Event>, this, id);
    }
    ~EventCounter() { m_unbind(); }
    int count = 0;

private:
    template <typename Event>
    void Count(Event& event)
    {
        ++count;
        event.Skip();
    }
    std::function<void()> m_unbind;
};

} // namespace apptest
