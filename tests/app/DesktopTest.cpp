// The program's windows on a desktop of their own (run under
// tests/support/with_window_manager.sh: a display with a window manager,
// where no other test takes the keyboard): a box raised while a chart window
// opens, at start-up or later, stands above that window, and the splash
// stands above the chart window start-up opens; the time-zone notice is left
// with its close box and with keys through the X server. The dialogs really
// show; the stacking order is read from the X server.
#include "App.h"
#include "ChartFrame.h"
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
#include <wx/splash.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using windowstack::ClientWindow;
using Stack = std::vector<ClientWindow>;

const char* const kNotGrib = ISOVANE_FIXTURES_DIR "/app/not_grib.grb";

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

// The stacking order once `ready` holds, after the window manager has had a
// moment more to restack; events run meanwhile, as in a modal loop. Bounded
// to 10 s.
Stack StackOnce(const std::function<bool(const Stack&)>& ready)
{
    auto pump = [](int milliseconds) {
        const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
        while (wxGetLocalTimeMillis() < end) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_ALL);
            wxMilliSleep(10);
        }
    };
    for (int i = 0; i < 200 && !ready(windowstack::StackingOrder()); ++i)
        pump(50);
    pump(500);
    return windowstack::StackingOrder();
}

// The stack while the next "Bad Data" box is up, read from inside its modal
// loop; the box is then closed with OK.
void ReadStackWhileBadDataShows(Stack* stack)
{
    guitest::ShowNext([stack](wxDialog& box) {
        *stack = StackOnce(
            [](const Stack& s) { return ChartWindow(s) >= 0 && Titled(s, "Bad Data") >= 0; });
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

// Start-up with a splash picture and a file that is no GRIB file, once per
// process; the stack read while its "Bad Data" box was up.
const Stack& StartUpStack()
{
    static Stack stack;
    static bool started = false;
    if (started)
        return stack;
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
    static const char* args[] = {"isovane", kNotGrib, nullptr};
    app.argc = 2;
    app.argv.Init(2, const_cast<char**>(args));
    ReadStackWhileBadDataShows(&stack);
    EXPECT_TRUE(app.CallOnInit());
    guitest::RunPendingEvents();
    return stack;
}

TEST(Desktop, StartUpBoxAndSplashStandAboveTheChartWindow)
{
    ASSERT_TRUE(windowstack::WindowManagerRunning())
        << "needs a window manager: run under tests/support/with_window_manager.sh";
    const Stack& stack = StartUpStack();
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Bad Data");

    const int chart = ChartWindow(stack);
    const int box = Titled(stack, "Bad Data");
    const int splash = Splash(stack);
    ASSERT_GE(chart, 0) << Describe(stack);
    ASSERT_GE(box, 0) << Describe(stack);
    ASSERT_GE(splash, 0) << Describe(stack);
    EXPECT_GT(box, chart) << Describe(stack);
    EXPECT_EQ(stack[box].transientFor, stack[chart].id);
    EXPECT_GT(splash, chart) << Describe(stack);
}

// A file from the desktop opens in a new chart window; its box stands above
// that window, not beneath it.
TEST(Desktop, DesktopOpenBoxStandsAboveItsNewWindow)
{
    StartUpStack();
    WXTervaloApp& app = wxGetApp();
    guitest::ClearAsked();
    Stack stack;
    ReadStackWhileBadDataShows(&stack);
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
    ASSERT_GE(chart, 0) << Describe(stack);
    ASSERT_GE(box, 0) << Describe(stack);
    EXPECT_GT(box, chart) << Describe(stack);
    EXPECT_EQ(stack[box].transientFor, stack[chart].id);

    wxDocument* opened = app.docManager->GetDocumentsVector().back();
    opened->GetFirstView()->GetFrame()->Close(true);
    guitest::RunPendingEvents();
}

// What a library tells the user as a box belongs to the chart window in
// front: owned by it and stacked above it.
TEST(Desktop, NoticeBoxStandsAboveTheChartWindowInFront)
{
    StartUpStack();
    guitest::ClearAsked();
    Stack stack;
    guitest::ShowNext([&stack](wxDialog& box) {
        stack = StackOnce([](const Stack& s) { return Titled(s, "Message") >= 0; });
        box.EndModal(wxID_OK);
    });
    TellUser(MessageNotice("Could not connect to the AIS server\n"));
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    // The one chart window left.
    ASSERT_EQ(wxGetApp().docManager->GetDocumentsVector().size(), 1u);
    wxView* front = wxGetApp().docManager->GetDocumentsVector()[0]->GetFirstView();
    EXPECT_EQ(guitest::AskedDialogs()[0].parent, front->GetFrame());

    const int chart = ChartWindow(stack);
    const int box = Titled(stack, "Message");
    ASSERT_GE(chart, 0) << Describe(stack);
    ASSERT_GE(box, 0) << Describe(stack);
    EXPECT_GT(box, chart) << Describe(stack);
    EXPECT_EQ(stack[box].transientFor, stack[chart].id);
}

// The notice on the screen, left as a user leaves it: the box ticked, then
// Return (its OK button), Escape through the X server, or a close of its
// window. Only OK stores the box.
TEST(Desktop, TimeZoneNoticeCloseBoxAndEscapeAreCancel)
{
    StartUpStack();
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
            // The keys go to the window that has the focus.
            notice.GetTzcheck()->SetFocus();
            for (int i = 0; i < 100 && !notice.HasFocus() && !notice.GetTzcheck()->HasFocus();
                 ++i) {
                wxMilliSleep(10);
                wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
            }
            ticked = true;
            c.leave(notice);
        });
        wxCommandEvent command(wxEVT_MENU, ID_UTC_OFFSET);
        app.ProcessEvent(command);
        EXPECT_TRUE(ticked);
        EXPECT_EQ(app.config->Read("UTCCHeck", ""), c.stored);
    }
}

} // namespace
