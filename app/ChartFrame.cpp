#include "ChartFrame.h"

#include "App.h"
#include "MainFrame.h"
#include "MenuBar.h"
#include "Pictures.h"
#include "Toolbar.h"

#include <wx/image.h>
#include <wx/toolbar.h>

ChartFrame::ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxDocChildFrame(doc, view, parent, wxID_ANY, title, pos, size, style, name)
{
#ifdef __WXGTK__
    // Under a window manager the toolkit holds back the first window of a
    // kind until the manager has told it the size of the window's frame,
    // which takes the event loop; the window opens its file before then, and
    // a box or progress window raised meanwhile would reach the screen first
    // and stand beneath it. Asked for at once, the chart window reaches the
    // manager before anything raised over it, as every later chart window
    // does (the toolkit then knows the frame's size). The manager sizes the
    // maximised window itself.
    m_deferShow = false;
#endif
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
