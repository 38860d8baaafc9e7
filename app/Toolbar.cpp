/*
 * Rebuilds a frame's toolbar from one table of rows, in which id 0 marks a separator.
 * BuildChartToolbar deletes any old toolbar and adds each row's tool from its PNG data. It then
 * inserts the record combo box after "Zoom Out", at a position that depends on whether the AIS
 * tool was removed, and returns the combo for the caller to fill.
 */
#include "Toolbar.h"

#include "App.h"
#include "CommandIds.h"
#include "Pictures.h"

#include <wx/combobox.h>
#include <wx/toolbar.h>

namespace {

struct ToolRow {
    int id; // 0: separator
    bool check;
    const char* shortHelp;
    const char* longHelp;
    const unsigned char* png;
    // The size is kept behind a pointer and read only when a toolbar is built.
    const std::size_t* pngSize;
};

#define PNG(name) name##_png, &name##_png_size

const ToolRow kTools[] = {
    {ID_NEW, false, "New Document", "Open a new blank plotting sheet", PNG(new)},
    {ID_OPEN_GRIB, false, "Open a Grib file", "Open a GRIB file via the file open dialog.",
     PNG(open)},
    {ID_SHOW_KEY, true, "Map Key", "Show the values for the bitmap GRIB Display", PNG(show_hide)},
    {0, false, nullptr, nullptr, nullptr, nullptr},
    {ID_GPS_FIX, true, "GPS Mode", "Read positon from GPS", PNG(location)},
    {ID_AIS_ENABLE, true, "Enable AIS Tracking", "Allow real time tracking via COM port",
     PNG(vessel_traffic)},
    {0, false, nullptr, nullptr, nullptr, nullptr},
    {ID_RENDER, true, "Bathymetric Map", "Create a topgraphic and bathymetric map", PNG(depth)},
    {ID_LEFT_3D, true, "Left 3D", "View 3d from the left", PNG(td_left)},
    {ID_RIGHT_3D, true, "Right 3d", "View 3d from the right", PNG(td_right)},
    {0, false, nullptr, nullptr, nullptr, nullptr},
    {ID_PLOT_VECTOR, true, "Vector data", "Display vector GRIB data e.g. a wind overlay",
     PNG(vector_data)},
    {ID_PLOT_CONTOUR, true, "Draw Contour lines", "Draw Contour lines", PNG(contours)},
    {ID_PLOT_BITMAP, true, "Bitmap data", "Display bitmapped GRIB date e.g. a pressure map",
     PNG(color_gradiants)},
    {ID_STACK, true, "Stack layers", "Allow Stacking of Vector over bitmaps", PNG(layers)},
    {0, false, nullptr, nullptr, nullptr, nullptr},
    {ID_REQUEST_GRIB, false, "Email Grib", "Get a Grib file by EMail", PNG(emailI)},
    {ID_PREV_RECORD, false, "Backward", "Go Backward in time", PNG(backwards)},
    {ID_NEXT_RECORD, false, "Forward", "Go Forward in time", PNG(forwards)},
    {ID_ANIMATE, true, "Animate Grib", "Step through grib file automatically", PNG(play_pause)},
    {ID_ZOOM_IN, false, "Zoom In", "Zoom In", PNG(zoom_in)},
    {ID_ZOOM_OUT, false, "Zoom Out", "Zoom Out", PNG(zoom_out)},
    {0, false, nullptr, nullptr, nullptr, nullptr},
    {ID_PRINT, false, "Print", "Print the chart", PNG(print)},
    {ID_ABOUT, false, "About", "Display version and copyright information.", PNG(about)},
};

#undef PNG

// Where the combo box goes: right after "Zoom Out", before the last separator.
constexpr size_t kComboPositionWithAis = 22;
// Positions count separators as well as tools. Zoom Out is entry 21 of the 25 rows, so 22 places
// the combo right after it; with the AIS tool deleted, every later position drops by one, giving
// 21. A row added before Zoom Out must move both constants.
constexpr size_t kComboPositionWithoutAis = 21;

} // namespace

wxComboBox* BuildChartToolbar(wxFrame* frame, int comboWidth, const wxString& useAis)
{
    // The frame is cleared of its toolbar before the delete, so it never holds the freed one.
    if (wxToolBar* old = frame->GetToolBar()) {
        frame->SetToolBar(nullptr);
        delete old;
    }
    wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT, wxID_ANY);

    // The combo is made as a child of the bar now but placed only after the tools are in.
    auto* combo = new wxComboBox(bar, ID_GRIB_COMBO, wxEmptyString, wxPoint(0, 0),
                                 wxSize(comboWidth, 20), 0, nullptr, wxCB_DROPDOWN);
    bar->SetMargins(2, 2);
    for (const ToolRow& row : kTools) {
        if (row.id == 0) {
            bar->AddSeparator();
            continue;
        }
        bar->AddTool(row.id, wxEmptyString, BitmapFromPng(row.png, *row.pngSize), wxNullBitmap,
                     row.check ? wxITEM_CHECK : wxITEM_NORMAL, row.shortHelp, row.longHelp);
    }
    bar->Realize();
    bar->SetToolBitmapSize(wxSize(32, 32));
    // Any text other than exactly "FALSE" keeps the AIS tool.
    if (useAis == "FALSE") {
        bar->DeleteTool(ID_AIS_ENABLE);
        bar->InsertControl(kComboPositionWithoutAis, combo);
    } else {
        bar->InsertControl(kComboPositionWithAis, combo);
    }
    // A second Realize lays out the deletion and the inserted combo.
    bar->Realize();
    return combo;
}
