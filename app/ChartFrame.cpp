#include "ChartFrame.h"

#include "App.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "MainFrame.h"
#include "MenuBar.h"
#include "Pictures.h"
#include "Toolbar.h"

#include <wx/image.h>
#include <wx/toolbar.h>

ChartFrame::ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDocChildFrame(doc, view, parent, wxID_ANY, title, pos, size, style, name)
{}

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
    // Without a focus of its own the toolkit gives a new window's focus to
    // its first tool.
    if (show) {
        auto* view = dynamic_cast<WXTervaloView*>(GetView());
        if (view && view->canvas)
            view->canvas->SetFocus();
    }
    const bool changed = wxDocChildFrame::Show(show);
    // Under a window manager the toolkit may hold a new window back until
    // the manager has told it the size of the window's frame, which takes
    // the event loop; a window opens its file before then, and a box or
    // progress window raised meanwhile would reach the screen first and
    // stand beneath it. Raised now, the window goes to the manager at once,
    // before anything raised over it.
    if (show && changed)
        Raise();
    return changed;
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
