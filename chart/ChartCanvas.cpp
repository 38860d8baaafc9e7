/*
 * Connects a wxScrolledWindow to its chart view. Painting is forwarded to the view's OnDraw. Every
 * mouse event in the table goes through one handler, which converts the point to scrolled logical
 * coordinates and sends it to the view's mouse methods. A right release pops up a menu built from
 * a static table. Each handler checks the view pointer again after any call into the view, and the
 * destructor clears the view's back-pointer only if it still names this canvas.
 */
#include "ChartCanvas.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <memory>

#include "ChartView.h"
#include "CommandIds.h"

wxBEGIN_EVENT_TABLE(MyCanvas, wxScrolledWindow)
    EVT_LEFT_DOWN(MyCanvas::OnMouseEvent)
    EVT_LEFT_UP(MyCanvas::OnMouseEvent)
    EVT_MIDDLE_DOWN(MyCanvas::OnMouseEvent)
    EVT_MIDDLE_UP(MyCanvas::OnMouseEvent)
    EVT_RIGHT_DOWN(MyCanvas::OnMouseEvent)
    EVT_RIGHT_UP(MyCanvas::OnMouseEvent)
    EVT_MOTION(MyCanvas::OnMouseEvent)
    EVT_LEFT_DCLICK(MyCanvas::OnMouseEvent)
    EVT_MIDDLE_DCLICK(MyCanvas::OnMouseEvent)
    EVT_RIGHT_DCLICK(MyCanvas::OnMouseEvent)
    EVT_LEAVE_WINDOW(MyCanvas::OnMouseEvent)
    EVT_ENTER_WINDOW(MyCanvas::OnMouseEvent)
    EVT_MOUSEWHEEL(MyCanvas::OnMouseEvent)
wxEND_EVENT_TABLE()

namespace {

// Tells NewDContextMenu whether a row is a plain item, a check item or a separator. Separator rows
// carry id 0 and null strings, which are never read.
enum class ItemKind { Normal, Check, Separator };

struct MenuRow {
    int id;
    const char* label;
    const char* help;
    ItemKind kind;
};

// The popup menu: zoom steps, record steps and speed/course, open and new,
// and the fixed zoom levels up to 6x (7x is on the menu bar only).
const MenuRow kContextMenu[] = {
    {ID_ZOOM_IN, "Zoom &In\tShift-I", "", ItemKind::Normal},
    {ID_ZOOM_OUT, "Zoom &Out\tShift-O", "", ItemKind::Normal},
    {0, nullptr, nullptr, ItemKind::Separator},
    {ID_NEXT_RECORD, "&Next Grib Record", "Go forward in time", ItemKind::Normal},
    {ID_PREV_RECORD, "&Previous Grib Record", "Go Back in time", ItemKind::Normal},
    {ID_COG_SOG, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", ItemKind::Normal},
    {0, nullptr, nullptr, ItemKind::Separator},
    {ID_OPEN_GRIB, "&Read Grib\tCtrl-O", "Read a grib file", ItemKind::Check},
    {ID_NEW, "&New Sheet\tCtrl-N", "New chart", ItemKind::Check},
    {0, nullptr, nullptr, ItemKind::Separator},
    {ID_ZOOM_1X, "&1x", "Zoom 1 times", ItemKind::Check},
    {ID_ZOOM_2X, "&2x", "Zoom 2 times", ItemKind::Check},
    {ID_ZOOM_3X, "&3x", "Zoom 3 times", ItemKind::Check},
    {ID_ZOOM_4X, "&4x", "Zoom 4 times", ItemKind::Check},
    {ID_ZOOM_5X, "&5x", "Zoom 5 times", ItemKind::Check},
    {ID_ZOOM_6X, "&6x", "Zoom 6 times", ItemKind::Check},
};

} // namespace

MyCanvas::MyCanvas(WXTervaloView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, style), view(view)
{
    SetHelpText(_("This screen is a world wide plotting sheet. Double click to set your "
                  "position.\n\nYou can drop Grib or BZ2 files directly here\nTo review other "
                  "functions, rest mouse over the toolbar button and read the description on "
                  "the bottom Status bar.\nSelect help menu Contents for detailed help"));
    // File drops are bound dynamically, outside the static event table.
    Bind(wxEVT_DROP_FILES, &MyCanvas::OnDropFiles, this);
}

MyCanvas::~MyCanvas()
{
    // A view that has since taken another canvas keeps its pointer.
    if (view && view->canvas == this)
        view->canvas = nullptr;
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (!view)
        return;
    // wxScrolledWindow hands OnDraw a DC already prepared for the scroll position, so the view
    // draws in the same logical coordinates the mouse handler computes.
    view->OnDraw(&dc);
    // The view may have lost its window while painting.
    if (view)
        view->ShowPaintTexts();
}

void MyCanvas::OnMouseEvent(wxMouseEvent& event)
{
    if (!view)
        return;
    // A click takes the keys to the chart, from the toolbar too.
    if (event.ButtonDown() && !HasFocus())
        SetFocus();
    // A client DC prepared like the paint DC turns the mouse position into the view's scrolled
    // coordinates. The scope releases the DC before any view handler runs.
    wxPoint p;
    {
        wxClientDC dc(this);
        DoPrepareDC(dc);
        p = event.GetLogicalPosition(dc);
    }

    // A right release matches none of the branches below, so all it does is open the menu.
    if (event.RightUp()) {
        ShowDContextMenu(p);
        // A command of the menu may have closed the view.
        if (!view)
            return;
    }

    // Each event type reaches at most one view method. Middle and right presses, double clicks of
    // those buttons, enter, leave and wheel events reach none.
    if (event.LeftDClick()) {
        view->OnLButtonDblClk(0, p);
    } else if (event.LeftUp()) {
        view->OnLButtonUp(0, p, event);
    } else if (event.GetEventType() == wxEVT_MOTION) {
        view->OnMouseMove(0, p, event);
        // The view is checked again because OnMouseMove may have closed it, and the status text is
        // written only when the frame has a status bar.
        if (view && view->chartFrame && view->chartFrame->GetStatusBar())
            view->chartFrame->SetStatusText(view->StatusLine(), 0);
    } else if (event.LeftDown()) {
        view->OnLButtonDown(0, p);
    }
}

wxMenu* MyCanvas::NewDContextMenu()
{
    auto* menu = new wxMenu(wxMENU_TEAROFF);
    for (const MenuRow& row : kContextMenu) {
        if (row.kind == ItemKind::Separator)
            menu->AppendSeparator();
        else if (row.kind == ItemKind::Check)
            menu->AppendCheckItem(row.id, row.label, row.help);
        else
            menu->Append(row.id, row.label, row.help);
    }
    return menu;
}

void MyCanvas::ShowDContextMenu(const wxPoint& p)
{
    std::unique_ptr<wxMenu> menu(NewDContextMenu());
    // The check marks come from the window's update handlers (the zoom
    // levels from the view), asked through this window as the menu bar's are.
    menu->UpdateUI(GetEventHandler());
    // PopupMenu returns only after the menu closes, so the menu is freed here after any chosen
    // command has been handled.
    PopupMenu(menu.get(), p);
}

void MyCanvas::OnDropFiles(wxDropFilesEvent& event)
{
    // The drop event goes straight into the view's own handler chain; without a view the drop is
    // ignored.
    if (view)
        view->ProcessEvent(event);
}
