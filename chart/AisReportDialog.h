// The AIS list window "AIS Summary": a modeless, resizable dialog holding one
// report-style list with a row per AIS target. The chart view makes it,
// fills it (WXTervaloView::FillAISDlg) and shows or hides it.
#pragma once

#include "AISList.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <map>
#include <optional>
#include <vector>

class wxSizer;

// The list of the window: a virtual report list that shows the rows the view
// worked out and asks only for the rows it draws. Its columns are made once,
// sized to their content in the list's font, and never made again, so the
// widths the user gives them stay.
class AisListCtrl : public wxListCtrl {
public:
    AisListCtrl(wxWindow* parent, wxWindowID id);

    // Shows rows in place of the ones before: only the rows in sight that
    // changed are drawn again (all of them when the count changed). The
    // selection and the focus stay on the vessels they were on, whatever
    // rows those come to; a vessel that is no longer listed loses them.
    void SetRows(std::vector<AisListRow> rows);
    const std::vector<AisListRow>& Rows() const { return rows; }

    // The size that shows every column at its width and kVisibleRows rows.
    wxSize ContentSize();
    static constexpr int kVisibleRows = 12;

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // Selects the rows of these vessels and no others, and puts the focus on
    // the row of focusMmsi (nowhere when it is not listed).
    void FollowVessels(const std::vector<int>& selectedMmsis, int focusMmsi);

    std::vector<AisListRow> rows;
    // One attribute per text colour; the list keeps pointers to them.
    mutable std::map<unsigned long, wxItemAttr> attrs;
};

class CAISReport : public wxDialog {
public:
    static const char* const kTitle; // "AIS Summary"

    CAISReport(wxWindow* parent, wxWindowID id, const wxString& title,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_DIALOG_STYLE);
    ~CAISReport() override;

    // The list is filled by the view; the dialog has nothing to transfer.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The list control (window id 10021).
    wxListCtrl* GetListctrl();

    // Shows the rows in the list, in place of those before.
    void ShowRows(std::vector<AisListRow> rows);
    // The title says whether the AIS feed is down (being reconnected).
    void ShowFeedDown(bool down);

    wxListCtrl* list = nullptr; // set at every fill

    // Moves the window to where the program puts it (not the user).
    void PlaceAt(const wxPoint& where);
    // Where the user last put a list window in this run, if anywhere: a
    // window the user moved is left where it was when it is hidden, and
    // every list window reopens there.
    static std::optional<wxPoint> UserPlace();

private:
    // Remembers where the user left the window as it is hidden.
    void OnShow(wxShowEvent& event);

    std::optional<wxPoint> placedAt; // where the program last put it
    static std::optional<wxPoint> userPlace;

    wxDECLARE_EVENT_TABLE();
};

// Layout of the list window; returns the top sizer. With setSizer the sizer
// becomes the parent's, and with callFit as well the parent takes its size
// hints from it. The list asks for the size of its content (within the
// screen).
wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer);

// The client area of the display showing window (the first display when it
// shows on none).
wxRect ScreenOf(const wxWindow* window);

// Where a list window of size `list` goes on `screen` so that it hides none
// of `marks` (screen points of the own vessel and the AIS targets): beside
// the chart window `chart` where there is room (right, left, below, above),
// else in the corner of its chart area `area` (the chart window without its
// menus, toolbar and status bar) that hides the fewest marks, never lower
// than the area's bottom (the status bar stays in sight).
wxPoint AisListPlace(const wxRect& screen, const wxRect& chart, const wxRect& area,
                     const wxSize& list, const std::vector<wxPoint>& marks);
