#include "ChartFrame.h"

#include "App.h"
#include "MainFrame.h"
#include "MenuBar.h"
#include "Pictures.h"
#include "Toolbar.h"

#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/toolbar.h>
#include <wx/time.h>

#include <memory>

namespace {
// Longest wait for the window manager to map a new chart window.
constexpr int kMapWaitMilliseconds = 2000;
} // namespace

ChartFrame::ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDocChildFrame(doc, view, parent, wxID_ANY, title, pos, size, style, name)
{
    // The toolkit tells the show when the window is mapped: at once without
    // a window manager, later with one.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        onScreen = event.IsShown();
        event.Skip();
    });
}

ChartFrame::~ChartFrame()
{
    // The history keeps a pointer to every menu it fills: drop ours before
    // the menu bar goes.
    WXTervaloApp& app = wxGetApp();
    if (historyMenu && app.docManager)
        app.docManager->FileHistoryRemoveMenu(historyMenu);
    historyMenu = nullptr;
    if (app.childMenuBar == GetMenuBar())
        app.childMenuBar = nullptr;
    // The main frame remembers the combo box of the newest chart window; it
    // goes with this window.
    WXTervaloFrame* main = app.GetMainFrame();
    if (main && main->gribCombo && IsDescendant(main->gribCombo))
        main->gribCombo = nullptr;
}

bool ChartFrame::Show(bool show)
{
    const bool changed = wxDocChildFrame::Show(show);
    if (show && changed)
        WaitUntilOnScreen();
    return changed;
}

void ChartFrame::WaitUntilOnScreen()
{
    // Under a window manager the toolkit maps a new window only once the
    // manager has answered its question for the frame's size, which takes
    // the event loop. A box shown before then (the view opens its file at
    // once) would be mapped first, and the manager would stack the window
    // over its own box. Window-system events only run meanwhile: no input
    // reaches a window, and the wait is bounded.
    std::unique_ptr<wxGUIEventLoop> startUpLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop) {
        // Start-up runs before the main loop.
        startUpLoop = std::make_unique<wxGUIEventLoop>();
        activator = std::make_unique<wxEventLoopActivator>(startUpLoop.get());
        loop = startUpLoop.get();
    }
    if (loop->IsYielding())
        return;
    const wxLongLong end = wxGetLocalTimeMillis() + kMapWaitMilliseconds;
    while (!onScreen && wxGetLocalTimeMillis() < end) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (!onScreen)
            wxMilliSleep(5);
    }
}

bool ChartFrame::TryBefore(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (event.IsCommandEvent() || type == wxEVT_UPDATE_UI) {
        if (wxView* view = GetView()) {
            if (view->ProcessEventLocally(event))
                return true;
        }
    }
    return wxDocChildFrame::TryBefore(event);
}

wxDocChildFrame* WXTervaloApp::CreateChildFrame(wxDocument* doc, wxView* view, bool)
{
    auto* frame =
        new ChartFrame(doc, view, GetMainFrame(), "Child Frame", wxPoint(0, 99), wxSize(1200, 700),
                       wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxFULL_REPAINT_ON_RESIZE, "frame");
    frame->DragAcceptFiles(true);

    childMenuBar = MyMenuBarFunc();
    frame->SetMenuBar(childMenuBar);
    // Every window's File menu follows the history, also for files added
    // after the window was built.
    wxMenu* fileMenu = childMenuBar->GetMenu(0);
    docManager->FileHistoryUseMenu(fileMenu);
    docManager->FileHistoryAddFilesToMenu(fileMenu);
    frame->historyMenu = fileMenu;

    if (useAis == "FALSE")
        delete childMenuBar->Remove(kAisMenuIndex);

    // The window icon: the program's picture 21 (also shown in the About box).
    wxIcon icon;
    icon.CopyFromBitmap(MyBitmapsFunc(21));
    if (icon.IsOk())
        frame->SetIcon(icon);

    frame->CreateStatusBar(4);
    frame->SetStatusText("Ready", 1);
    const int widths[4] = {-3, -1, -1, -1};
    frame->SetStatusWidths(4, widths);

    WXTervaloFrame* main = GetMainFrame();
    if (main && main->GetToolBar()) {
        wxToolBar* old = main->GetToolBar();
        main->SetToolBar(nullptr);
        delete old;
    }
    wxComboBox* combo = BuildChartToolbar(frame, 140, useAis);
    if (main)
        main->gribCombo = combo;
    return frame;
}
