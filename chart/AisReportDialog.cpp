#include "AisReportDialog.h"

#include "CommandIds.h"

#include <wx/display.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

namespace {

// Room left around a column's text for the list's own margins and the
// header's sort arrow, in widths of the average character.
constexpr int kColumnMarginChars = 2;
// The list's row: its text and the spacing the list adds (6 pixels in the
// list of this platform).
constexpr int kRowSpacing = 6;

// The widest of the heading and the content a column shows, in the list's
// font, and never less than the column's designed width.
int ContentWidth(wxWindow& list, const AisListColumn& column)
{
    const int text = std::max(list.GetTextExtent(wxString::FromUTF8(column.heading)).x,
                              list.GetTextExtent(wxString::FromUTF8(column.widest)).x);
    return std::max(column.width, text + kColumnMarginChars * list.GetCharWidth());
}

} // namespace

// ---------------------------------------------------------------- the list

AisListCtrl::AisListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxSUNKEN_BORDER)
{
    for (int c = 0; c < kAisListColumns; ++c)
        InsertColumn(c, wxString::FromUTF8(kAisListColumnTable[c].heading), wxLIST_FORMAT_LEFT,
                     ContentWidth(*this, kAisListColumnTable[c]));
    SetBackgroundColour(*wxBLACK);
}

void AisListCtrl::SetRows(std::vector<AisListRow> fresh)
{
    // The vessels the selection and the focus are on.
    std::vector<int> selected;
    const long count = static_cast<long>(rows.size());
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0 && i < count;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(rows[static_cast<size_t>(i)].target.mmsi);
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    const int focusMmsi =
        focused >= 0 && focused < count ? rows[static_cast<size_t>(focused)].target.mmsi : 0;

    rows.swap(fresh); // fresh now holds the rows shown before
    if (rows.size() != fresh.size()) {
        SetItemCount(static_cast<long>(rows.size()));
        Refresh();
        FollowVessels(selected, focusMmsi);
        return;
    }
    FollowVessels(selected, focusMmsi);
    // Rows out of sight are asked for when they come into sight.
    const long top = std::max(0L, GetTopItem());
    const long end = std::min(static_cast<long>(rows.size()), top + GetCountPerPage() + 1);
    long first = -1, last = -1;
    for (long i = top; i < end; ++i) {
        if (rows[i] == fresh[i])
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        RefreshItems(first, last);
}

void AisListCtrl::FollowVessels(const std::vector<int>& selectedMmsis, int focusMmsi)
{
    const long count = static_cast<long>(rows.size());
    long focus = -1;
    for (long i = 0; i < count; ++i) {
        const int mmsi = rows[static_cast<size_t>(i)].target.mmsi;
        const bool select =
            std::find(selectedMmsis.begin(), selectedMmsis.end(), mmsi) != selectedMmsis.end();
        if (select != (GetItemState(i, wxLIST_STATE_SELECTED) != 0))
            SetItemState(i, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        if (focusMmsi != 0 && mmsi == focusMmsi)
            focus = i;
    }
    const long focused = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (focus >= 0 && focus != focused)
        SetItemState(focus, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    else if (focus < 0 && focused >= 0 && focused < count)
        SetItemState(focused, 0, wxLIST_STATE_FOCUSED);
}

wxSize AisListCtrl::ContentSize()
{
    int width = 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X, this) +
                wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    for (int c = 0; c < GetColumnCount(); ++c)
        width += GetColumnWidth(c);
    const int row = GetTextExtent("H").y + kRowSpacing;
    const int height = 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this) +
                       wxRendererNative::Get().GetHeaderButtonHeight(this) + kVisibleRows * row;
    return wxSize(width, height);
}

wxString AisListCtrl::OnGetItemText(long item, long column) const
{
    if (item < 0 || static_cast<size_t>(item) >= rows.size())
        return wxString();
    return AisListCell(rows[static_cast<size_t>(item)], static_cast<int>(column));
}

wxItemAttr* AisListCtrl::OnGetItemAttr(long item) const
{
    if (item < 0 || static_cast<size_t>(item) >= rows.size())
        return nullptr;
    const AisListRow& row = rows[static_cast<size_t>(item)];
    const wxColour text(row.red, row.green, row.blue);
    wxItemAttr& attr = attrs[text.GetRGB()];
    if (!attr.HasTextColour()) {
        attr.SetTextColour(text);
        attr.SetBackgroundColour(*wxBLACK);
    }
    return &attr;
}

// ---------------------------------------------------------------- the window

const char* const CAISReport::kTitle = "AIS Summary";

std::optional<wxPoint> CAISReport::userPlace;

wxBEGIN_EVENT_TABLE(CAISReport, wxDialog)
wxEND_EVENT_TABLE()

CAISReport::CAISReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    AISReport(this, true, true);
    Bind(wxEVT_SHOW, &CAISReport::OnShow, this);
}

void CAISReport::PlaceAt(const wxPoint& where)
{
    Move(where);
    placedAt = GetPosition();
}

std::optional<wxPoint> CAISReport::UserPlace() { return userPlace; }

void CAISReport::OnShow(wxShowEvent& event)
{
    event.Skip();
    // Anywhere but where the program put it, the user put it.
    if (!event.IsShown() && placedAt && GetPosition() != *placedAt)
        userPlace = GetPosition();
}

CAISReport::~CAISReport() = default;

bool CAISReport::TransferDataToWindow() { return true; }

bool CAISReport::TransferDataFromWindow() { return true; }

wxListCtrl* CAISReport::GetListctrl() { return static_cast<wxListCtrl*>(FindWindow(ID_AIS_LIST)); }

void CAISReport::ShowRows(std::vector<AisListRow> rows)
{
    if (auto* rowList = dynamic_cast<AisListCtrl*>(GetListctrl()))
        rowList->SetRows(std::move(rows));
}

void CAISReport::ShowFeedDown(bool down)
{
    const wxString title =
        down ? wxString(kTitle) + " - AIS feed lost, reconnecting" : wxString(kTitle);
    if (GetTitle() != title)
        SetTitle(title);
}

wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxGROW | wxALL, 5);
    auto* list = new AisListCtrl(parent, ID_AIS_LIST);
    // Every column and a dozen rows, as far as the screen has room.
    const wxRect screen = ScreenOf(parent);
    const wxSize content = list->ContentSize();
    list->SetMinSize(
        wxSize(std::min(content.x, screen.width * 9 / 10), std::min(content.y, screen.height / 2)));
    row->Add(list, 2, wxGROW | wxALL, 5);
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}

// ---------------------------------------------------------------- placing

wxRect ScreenOf(const wxWindow* window)
{
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

wxPoint AisListPlace(const wxRect& screen, const wxRect& chart, const wxRect& area,
                     const wxSize& list, const std::vector<wxPoint>& marks)
{
    // A coordinate moved so that the window stays on the screen.
    const auto onScreenX = [&](int x) {
        return std::max(screen.x, std::min(x, screen.GetRight() + 1 - list.x));
    };
    const auto onScreenY = [&](int y) {
        return std::max(screen.y, std::min(y, screen.GetBottom() + 1 - list.y));
    };
    // Beside the chart window, where it covers nothing of it.
    const wxPoint beside[] = {
        {chart.GetRight() + 1, onScreenY(chart.y)},  // right
        {chart.x - list.x, onScreenY(chart.y)},      // left
        {onScreenX(chart.x), chart.GetBottom() + 1}, // below
        {onScreenX(chart.x), chart.y - list.y},      // above
    };
    for (const wxPoint& p : beside)
        if (screen.Contains(wxRect(p, list)))
            return p;
    // Over a corner of the chart area: the first that hides the fewest
    // marks. Its bottom edge stays above the chart window's status bar.
    const auto overAreaY = [&](int y) {
        return std::max(screen.y, std::min(onScreenY(y), area.GetBottom() + 1 - list.y));
    };
    const int right = area.GetRight() + 1 - list.x, bottom = area.GetBottom() + 1 - list.y;
    const wxPoint corners[] = {
        {onScreenX(right), overAreaY(bottom)},
        {onScreenX(area.x), overAreaY(bottom)},
        {onScreenX(right), overAreaY(area.y)},
        {onScreenX(area.x), overAreaY(area.y)},
    };
    wxPoint best = corners[0];
    size_t fewest = marks.size() + 1;
    for (const wxPoint& corner : corners) {
        const wxRect covered(corner, list);
        const size_t hidden = static_cast<size_t>(std::count_if(
            marks.begin(), marks.end(), [&](const wxPoint& m) { return covered.Contains(m); }));
        if (hidden < fewest) {
            fewest = hidden;
            best = corner;
        }
    }
    return best;
}
