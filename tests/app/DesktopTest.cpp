// The program's windows on a desktop: each test runs in a process and on an X
// server of its own with a window manager (tests/support/with_window_manager.sh,
// where no other test takes the keyboard), and starts the program once. A box
// raised while a chart window opens, at start-up or later, stands above that
// window, and the splash goes before it; the splash stands above the chart
// window start-up opens; a new chart window is first drawn with its file
// loaded; the time-zone notice is left with its close box and with keys
// through the X server. The dialogs really show; the stacking order is read
// from the X server.
#include "AisReportDialog.h"
#include "App.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "NoticeSink.h"
#include "TimeZoneDialog.h"
#include "WindowStack.h"

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/print.h>
#include <wx/splash.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using windowstack::ClientWindow;
using Stack = std::vector<ClientWindow>;

const char* const kNotGrib = ISOVANE_FIXTURES_DIR "/app/not_grib.grb";
const char* const kGrib = ISOVANE_SHARED_DATA_DIR "/grib/gfs_wind_1deg_tasman_sea.grb";

// Position of the first window of this process that `match` picks, counted
// from the bottom of the stack; -1 when none is listed.
int IndexOf(const Stack& stack, const std::function<bool(const ClientWindow&)>& match)
{
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].pid == ::getpid() && match(stack[i]))
            return static_cast<int>(i);
    return -1;
}

int ChartWindow(const Stack& stack)
{
    return IndexOf(stack, [](const ClientWindow& w) { return w.type == "NORMAL"; });
}

int Titled(const Stack& stack, const char* title)
{
    return IndexOf(stack, [title](const ClientWindow& w) { return w.title == title; });
}

int Splash(const Stack& stack)
{
    return IndexOf(stack, [](const ClientWindow& w) { return w.type == "SPLASH"; });
}

// Runs events, as a modal loop would, for `duration`.
void Pump(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxMilliSleep(10);
    }
}

// The stacking order once `ready` holds, after the window manager has had a
// moment more to restack; events run meanwhile. Bounded to 30 s.
Stack StackOnce(const std::function<bool(const Stack&)>& ready)
{
    using std::chrono::milliseconds;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready(windowstack::StackingOrder()) && std::chrono::steady_clock::now() < end)
        Pump(milliseconds(50));
    Pump(milliseconds(500));
    return windowstack::StackingOrder();
}

// The splash goes by itself after a few seconds, which a slow machine could
// let pass before the stack is read, even before start-up has ended: while
// this lives, the splash's own timer no longer closes a splash, made before
// or after it (a box still takes it down).
class SplashStaysUp : public wxEventFilter {
public:
    SplashStaysUp() { wxEvtHandler::AddFilter(this); }
    ~SplashStaysUp() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        const bool splashClose = event.GetEventType() == wxEVT_CLOSE_WINDOW &&
                                 dynamic_cast<wxSplashScreen*>(event.GetEventObject());
        return splashClose ? Event_Processed : Event_Skip;
    }
};

// The stack while the next box titled `caption` is up, read from inside its
// modal loop; the box is then closed with OK.
void ReadStackWhileShown(const char* caption, Stack* stack)
{
    guitest::ShowNext([caption, stack](wxDialog& box) {
        SplashStaysUp keep;
        *stack = StackOnce(
            [caption](const Stack& s) { return ChartWindow(s) >= 0 && Titled(s, caption) >= 0; });
        box.EndModal(wxID_OK);
    });
}

std::string Describe(const Stack& stack)
{
    std::string text = "bottom to top:";
    for (const ClientWindow& w : stack)
        text += " [" + w.type + " \"" + w.title + "\"]";
    return text;
}

// The box at `box` belongs to the chart window at `chart` (it is that
// window's transient) and stands above it.
void ExpectBoxAboveItsWindow(const Stack& stack, int box, int chart)
{
    ASSERT_GE(chart, 0) << Describe(stack);
    ASSERT_GE(box, 0) << Describe(stack);
    EXPECT_GT(box, chart) << Describe(stack);
    EXPECT_EQ(stack[box].transientFor, stack[chart].id);
}

// Starts the program as the desktop does, with a splash picture and `file`
// (none when null), once per test process.
void StartUp(const char* file)
{
    static bool started = false;
    ASSERT_FALSE(started) << "the program starts once per process";
    started = true;
    {
        wxFFile settings(guitest::TestHome() + "/.KESTA1", "w");
        settings.Write("UTCCHeck=TRUE\n");
    }
    const wxString resources = guitest::TestHome() + "/resources";
    wxMkdir(resources);
    // Any picture serves as the splash.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(320, 200);
    picture.SetRGB(wxRect(0, 0, 320, 200), 30, 60, 120);
    EXPECT_TRUE(picture.SaveFile(resources + "/splashscreen.png", wxBITMAP_TYPE_PNG));
    wxSetEnv("ISOVANE_RESOURCES", resources);

    WXTervaloApp& app = wxGetApp();
    static const char* args[] = {"isovane", file, nullptr};
    app.argc = file ? 2 : 1;
    app.argv.Init(app.argc, const_cast<char**>(args));
    KeepCommandLineBytes(app.argc, const_cast<char**>(args)); // as main does
    EXPECT_TRUE(app.CallOnInit());
    guitest::RunPendingEvents();
}

class Desktop : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowstack::WindowManagerRunning())
            << "needs a window manager: run under tests/support/with_window_manager.sh";
    }
};

// A file given at start-up that fails to load: its box stands above the chart
// window it was opened in, and the splash, which stays above every window,
// has gone before it.
TEST_F(Desktop, StartUpBoxStandsAboveTheChartWindowAndTheSplashGoes)
{
    Stack stack;
    ReadStackWhileShown("Bad Data", &stack);
    StartUp(kNotGrib);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Bad Data");

    const int chart = ChartWindow(stack);
    const int box = Titled(stack, "Bad Data");
    ExpectBoxAboveItsWindow(stack, box, chart);
    const int splash = Splash(stack);
    EXPECT_TRUE(splash < 0 || splash < box) << "the splash covers the box: " << Describe(stack);
}

TEST_F(Desktop, StartUpSplashStandsAboveTheChartWindow)
{
    SplashStaysUp keep; // however long start-up takes
    StartUp(kGrib);
    const Stack stack =
        StackOnce([](const Stack& s) { return ChartWindow(s) >= 0 && Splash(s) > ChartWindow(s); });
    const int chart = ChartWindow(stack);
    const int splash = Splash(stack);
    ASSERT_GE(chart, 0) << Describe(stack);
    ASSERT_GE(splash, 0) << Describe(stack);
    EXPECT_GT(splash, chart) << Describe(stack);
}

// Counts the paints of chart canvases, apart by whether their document had
// its file loaded.
class PaintCounter : public wxEventFilter {
public:
    PaintCounter() { wxEvtHandler::AddFilter(this); }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto* canvas = dynamic_cast<MyCanvas*>(event.GetEventObject());
        auto* doc = canvas && canvas->view
                        ? wxDynamicCast(canvas->view->GetDocument(), WXTervaloDoc)
                        : nullptr;
        if (doc)
            ++(doc->loaded ? withFile : withoutFile);
        return Event_Skip;
    }
    int withFile = 0;
    int withoutFile = 0;
};

// A chart window that opens a file, at start-up or from the desktop, is
// drawn once its file is loaded, not empty before: opening runs no events.
TEST_F(Desktop, ChartWindowIsFirstDrawnWithItsFileLoaded)
{
    PaintCounter paints;
    StartUp(kGrib);
    wxGetApp().MacOpenFile(kGrib);
    guitest::RunPendingEvents();
    ASSERT_EQ(wxGetApp().docManager->GetDocumentsVector().size(), 2u);
    // Both windows are drawn once they are on the screen.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (paints.withFile < 2 && std::chrono::steady_clock::now() < end)
        Pump(std::chrono::milliseconds(50));
    EXPECT_GE(paints.withFile, 2);
    EXPECT_EQ(paints.withoutFile, 0);
}

// A file from the desktop opens in a new chart window; its box stands above
// that window, not beneath it.
TEST_F(Desktop, DesktopOpenBoxStandsAboveItsNewWindow)
{
    StartUp(nullptr);
    WXTervaloApp& app = wxGetApp();
    guitest::ClearAsked();
    Stack stack;
    ReadStackWhileShown("Bad Data", &stack);
    const size_t before = app.docManager->GetDocumentsVector().size();
    app.MacOpenFile(kNotGrib);
    guitest::RunPendingEvents();
    ASSERT_EQ(app.docManager->GetDocumentsVector().size(), before + 1);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);

    // The newest chart window is the highest normal window of the two.
    int chart = -1;
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].pid == ::getpid() && stack[i].type == "NORMAL")
            chart = static_cast<int>(i);
    const int box = Titled(stack, "Bad Data");
    ExpectBoxAboveItsWindow(stack, box, chart);
}

// What a library tells the user as a box belongs to the chart window in
// front: owned by it and stacked above it.
TEST_F(Desktop, NoticeBoxStandsAboveTheChartWindowInFront)
{
    StartUp(nullptr);
    guitest::ClearAsked();
    Stack stack;
    guitest::ShowNext([&stack](wxDialog& box) {
        stack = StackOnce([](const Stack& s) { return Titled(s, "Message") >= 0; });
        box.EndModal(wxID_OK);
    });
    TellUser(MessageNotice("Could not connect to the AIS server\n"));
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    // The one chart window.
    ASSERT_EQ(wxGetApp().docManager->GetDocumentsVector().size(), 1u);
    wxView* front = wxGetApp().docManager->GetDocumentsVector()[0]->GetFirstView();
    EXPECT_EQ(guitest::AskedDialogs()[0].parent, front->GetFrame());

    const int chart = ChartWindow(stack);
    const int box = Titled(stack, "Message");
    ExpectBoxAboveItsWindow(stack, box, chart);
}

// The notice on the screen, left as a user leaves it: the box ticked, then
// Return (its OK button), Escape through the X server, or a close of its
// window. Only OK stores the box.
TEST_F(Desktop, TimeZoneNoticeCloseBoxAndEscapeAreCancel)
{
    StartUp(nullptr);
    WXTervaloApp& app = wxGetApp();
    struct Case {
        const char* name;
        std::function<void(wxDialog&)> leave;
        const char* stored;
    };
    const Case cases[] = {
        {"Escape", [](wxDialog&) { wxUIActionSimulator().Char(WXK_ESCAPE); }, "FALSE"},
        {"close box", [](wxDialog& notice) { notice.Close(); }, "FALSE"},
        {"Return", [](wxDialog&) { wxUIActionSimulator().Char(WXK_RETURN); }, "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.config->Write("UTCCHeck", "FALSE");
        guitest::ClearAsked();
        bool ticked = false;
        guitest::ShowNext([&](wxDialog& dialog) {
            auto& notice = dynamic_cast<TZDlg&>(dialog);
            notice.GetTzcheck()->SetValue(true);
            // Keys through the X server go to the window the window manager
            // has given the focus. The toolkit says a control of a window
            // has the focus as soon as it is asked to, so what counts is
            // whether the notice is the active window.
            notice.GetTzcheck()->SetFocus();
            using std::chrono::steady_clock;
            const auto end = steady_clock::now() + std::chrono::seconds(30);
            while (!notice.IsActive() && steady_clock::now() < end)
                Pump(std::chrono::milliseconds(10));
            if (!notice.IsActive()) {
                ADD_FAILURE() << "the window manager did not give the notice the focus within 30 s";
                notice.EndModal(wxID_CANCEL);
                return;
            }
            ticked = true;
            c.leave(notice);
            // The notice ends once the toolkit has handled the key.
            const auto stop = steady_clock::now() + std::chrono::seconds(30);
            while (notice.IsModal() && steady_clock::now() < stop)
                Pump(std::chrono::milliseconds(10));
            if (notice.IsModal()) {
                ADD_FAILURE() << "the notice was still open 30 s after it was left";
                notice.EndModal(wxID_ABORT);
            }
        });
        wxCommandEvent command(wxEVT_MENU, ID_UTC_OFFSET);
        app.ProcessEvent(command);
        EXPECT_TRUE(ticked);
        EXPECT_EQ(app.config->Read("UTCCHeck", ""), c.stored);
    }
}

// The About box has no buttons: Escape closes it, as its close box does.
TEST_F(Desktop, AboutBoxClosesWithEscape)
{
    StartUp(nullptr);
    bool focused = false, closed = false;
    guitest::ShowNext([&](wxDialog& about) {
        about.SetFocus();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!about.HasFocus() && std::chrono::steady_clock::now() < end)
            Pump(std::chrono::milliseconds(10));
        focused = about.HasFocus();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (about.IsModal() && std::chrono::steady_clock::now() < stop)
            Pump(std::chrono::milliseconds(10));
        closed = !about.IsModal();
        if (!closed)
            about.EndModal(wxID_CANCEL);
    });
    wxCommandEvent command(wxEVT_MENU, ID_ABOUT);
    wxGetApp().ProcessEvent(command);
    EXPECT_TRUE(focused) << "the box did not get the keyboard focus within 10 s";
    EXPECT_TRUE(closed);
}

// ---------------------------------------------------------------- chart windows

// Waits, events running, until `done` holds; bounded to 10 s.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        Pump(std::chrono::milliseconds(20));
    return done();
}

// The splash goes, as it does by itself after a few seconds, so that it
// takes no keys typed in a test.
void TakeSplashDown()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* splash = dynamic_cast<wxSplashScreen*>(window))
            splash->Destroy();
    EXPECT_TRUE(WaitFor([] { return Splash(windowstack::StackingOrder()) < 0; }));
}

// A command of the chart window, as its menu sends it.
void ChartCommand(WXTervaloView* view, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    view->chartFrame->ProcessWindowEvent(command);
}

WXTervaloView* FirstView()
{
    return dynamic_cast<WXTervaloView*>(
        wxGetApp().docManager->GetDocumentsVector()[0]->GetFirstView());
}

// The AIS list floats over its own chart window (it is that window's
// transient and stands above it) and below every dialog and window the
// chart window raises: the file dialog, a message box, the print dialog and
// the print preview.
TEST_F(Desktop, AisListFloatsOverItsChartWindowBelowEveryDialog)
{
    StartUp(nullptr);
    TakeSplashDown();
    WXTervaloView* view = FirstView();
    ASSERT_NE(view, nullptr);
    const char* const list = CAISReport::kTitle;
    ChartCommand(view, ID_AIS_STATUS);
    ASSERT_TRUE(view->AisListShown());
    const Stack shown =
        StackOnce([&](const Stack& s) { return ChartWindow(s) >= 0 && Titled(s, list) >= 0; });
    ExpectBoxAboveItsWindow(shown, Titled(shown, list), ChartWindow(shown));

    // Each dialog stands above the list while it is up.
    const auto expectAboveList = [&](const Stack& stack, const char* title) {
        const int dialog = Titled(stack, title);
        ASSERT_GE(dialog, 0) << title << ": " << Describe(stack);
        EXPECT_GT(dialog, Titled(stack, list)) << title << ": " << Describe(stack);
    };
    struct Case {
        int command;
        const char* title;
    };
    for (const Case& c : {Case{ID_OPEN_GRIB, "Open a Grib File"}, Case{ID_POSITION, "Position"}}) {
        SCOPED_TRACE(c.title);
        Stack stack;
        guitest::ShowNext([&stack, c](wxDialog& dialog) {
            stack = StackOnce([&](const Stack& s) { return Titled(s, c.title) >= 0; });
            dialog.EndModal(wxID_CANCEL);
        });
        ChartCommand(view, c.command);
        expectAboveList(stack, c.title);
    }

    // The print dialog runs a loop of the toolkit's own: a timer reads the
    // stack once the dialog is up and then cancels it with Escape.
    {
        guitest::ShowNext([](wxDialog&) {});
        Stack stack;
        int seenTicks = 0, ticks = 0;
        wxTimer watcher;
        watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ++ticks;
            const Stack now = windowstack::StackingOrder();
            if (Titled(now, "Print") < 0) {
                if (ticks == 200) // 20 s without the dialog: give up
                    watcher.Stop();
                return;
            }
            // A moment more for the window manager to restack.
            if (++seenTicks == 5) {
                stack = now;
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else if (seenTicks > 5 && seenTicks % 20 == 0) {
                wxUIActionSimulator().Char(WXK_ESCAPE);
            }
        });
        watcher.Start(100);
        ChartCommand(view, wxID_PRINT);
        watcher.Stop();
        expectAboveList(stack, "Print");
    }

    // The preview is a window of its own.
    ChartCommand(view, wxID_PREVIEW);
    const char* const preview = "Isovane Print Preview";
    const Stack stack = StackOnce([&](const Stack& s) { return Titled(s, preview) >= 0; });
    expectAboveList(stack, preview);
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame))
            frame->Close(true);
    guitest::RunPendingEvents();
}

// Keys typed in a chart window that has just opened reach the chart, not a
// tool: Return and Space open no new chart window. A click on the chart
// takes the keys back from the toolbar, where the user may have moved them.
TEST_F(Desktop, ChartTakesTheKeysWhenItOpensAndAfterAClick)
{
    StartUp(nullptr);
    WXTervaloView* view = FirstView();
    ASSERT_NE(view, nullptr);
    MyCanvas* canvas = view->canvas;
    wxDocManager* manager = wxGetApp().docManager;
    const size_t charts = manager->GetDocumentsVector().size();
    TakeSplashDown();
    EXPECT_TRUE(WaitFor([&] { return view->chartFrame->IsActive() && canvas->HasFocus(); }))
        << "the chart did not get the keyboard focus within 10 s";

    int keys = 0;
    canvas->Bind(wxEVT_KEY_DOWN, [&keys](wxKeyEvent& event) {
        ++keys;
        event.Skip();
    });
    for (const int key : {WXK_RETURN, WXK_SPACE}) {
        SCOPED_TRACE(key);
        const int before = keys;
        wxUIActionSimulator().Char(key);
        // The key reaches the chart, or a tool that opens a window.
        EXPECT_TRUE(WaitFor(
            [&] { return keys > before || manager->GetDocumentsVector().size() != charts; }));
        EXPECT_EQ(keys, before + 1);
        EXPECT_EQ(manager->GetDocumentsVector().size(), charts);
    }

    // The user moves the keys to the record box, then clicks the chart.
    wxWindow* combo = view->chartFrame->FindWindow(ID_GRIB_COMBO);
    ASSERT_NE(combo, nullptr);
    combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return !canvas->HasFocus(); }));
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas->GetScreenRect().GetPosition() + wxPoint(100, 100));
    mouse.MouseClick();
    EXPECT_TRUE(WaitFor([&] { return canvas->HasFocus(); }))
        << "a click did not give the chart the keyboard focus within 10 s";
    EXPECT_EQ(manager->GetDocumentsVector().size(), charts);
}

// A file named on the command line in bytes that are not UTF-8 (a Latin-1
// name) opens in the chart window start-up makes.
TEST_F(Desktop, CommandLineFileNamedInLatin1Opens)
{
    const std::string name = std::string(guitest::TestHome().fn_str()) + "/caf\xE9 m\xE9t\xE9o.grb";
    ASSERT_TRUE(wxCopyFile(kGrib, wxString(name.c_str(), *wxConvFileName)));
    StartUp(name.c_str());
    TakeSplashDown();
    const wxDocVector docs = wxGetApp().docManager->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    auto* doc = dynamic_cast<WXTervaloDoc*>(docs[0]);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->loaded);
    EXPECT_EQ(std::string(doc->gribFile.fn_str()), name);
    EXPECT_EQ(doc->gribFields.vectorCount, 14);
    EXPECT_TRUE(guitest::AskedDialogs().empty()) << guitest::AskedDialogs()[0].message;
}

} // namespace
