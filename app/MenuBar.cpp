/*
 * Builds the program's menu bar from fixed tables of rows, one table per menu, and supplies the
 * numbered pictures that some rows show. BuildMenu turns one table into a wxMenu. MyMenuBarFunc
 * appends the built menus to a new bar in a fixed order and nests the resolution menu inside View.
 * MyBitmapsFunc serves each picture number from XPM data when there is some, otherwise from raw
 * RGB bytes with an optional mask colour.
 */
#include "MenuBar.h"

#include "CommandIds.h"
#include "Pictures.h"

#include <wx/image.h>

namespace {

// How a row becomes an entry: a plain command, a check item that toggles, or a separator line.
enum class Kind { Normal, Check, Separator };

struct ItemRow {
    int id;
    const char* label;
    const char* help;
    Kind kind;
    // Picture number handed to MyBitmapsFunc; a negative value leaves the item without a bitmap.
    int picture; // -1: none
};

// BuildMenu reads only the kind of a separator row, so its id, label, help and picture are never
// used.
const ItemRow kSeparator = {0, nullptr, nullptr, Kind::Separator, -1};

// Rows appear in table order; the accelerator after the tab in a label, such as Ctrl-N, is
// registered with its item.
const ItemRow kFileMenu[] = {
    {ID_NEW, "&New\tCtrl-N", "New chart", Kind::Normal, 9},
    {ID_CLOSE_PICTURE, "&Close Picture\tCtrl-f4", "Close current picture", Kind::Normal, -1},
    {ID_OPEN_GRIB, "&Open\tCtrl-O", "Open a Grib File", Kind::Normal, 5},
    {ID_PRINT, "&Print\tCtrl-P", "Print the chart", Kind::Normal, 8},
    {ID_PREVIEW, "P&rint Preview", "Prevew the chart prior to printing", Kind::Normal, 7},
    {ID_PRINT_SETUP, "Print &Setup", "Set up printer", Kind::Normal, -1},
    kSeparator,
    kSeparator,
    {ID_QUIT, "Quit", "Exit the program", Kind::Normal, -1},
};

// The resolution submenu is not part of this table; MyMenuBarFunc appends it after the last row.
const ItemRow kViewMenu[] = {
    {ID_RENDER, "&Render bathymetric map\tCtrl-R", "Create a topgraphic and bathymetric map",
     Kind::Check, -1},
    {ID_SOUNDINGS, "S&oundings", "View depth readings", Kind::Check, -1},
    {ID_LEFT_3D, "&Left 3D Plot", "View depth and elevation in 3d", Kind::Check, -1},
    {ID_RIGHT_3D, "&Right 3D Plot", "View elevation and depth in 3d from the right.", Kind::Check,
     -1},
    {ID_SHOW_TRACK, "Show &Track\tAlt-T", "Show Vessel track recorded by Orlasight tracker",
     Kind::Check, -1},
    {ID_SHOW_KEY, "Show key", "Show the values for the bitmap GRIB Display", Kind::Check, -1},
    {ID_USE_AIS, "Enable AIS Features", "Enable AIS Ship tracking features.", Kind::Check, -1},
};

// All three resolutions are check items, not radio items, so choosing one does not make the menu
// clear the other two.
const ItemRow kResolutionMenu[] = {
    {ID_RES_LOW, "Low", "Map resolution at lowest setting", Kind::Check, -1},
    {ID_RES_MEDIUM, "Medium", "Standard resolution", Kind::Check, -1},
    {ID_RES_HIGH, "High Resolution", "High definition coastline", Kind::Check, -1},
};

const ItemRow kNavMenu[] = {
    {ID_POSITION, "&Position", "Display position", Kind::Normal, 12},
};

const ItemRow kPlotMenu[] = {
    {ID_GPS_FIX, "&GPS Fix enable", "Get position from GPS", Kind::Check, -1},
    {ID_COG_SOG, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", Kind::Normal, -1},
    kSeparator,
    {ID_NEXT_RECORD, "&Next Grib Record\tCtrl-+", "Go forward in time", Kind::Normal, 19},
    {ID_PREV_RECORD, "&Previous Grib Record\tCtrl--", "Go Back in time", Kind::Normal, 11},
    {ID_ANIMATE, "&Animate", "Step through grib file automatically", Kind::Check, -1},
    {ID_REQUEST_GRIB, "&Request Grib File", "Get a GRIB file by EMail", Kind::Normal, 15},
    {ID_STACK, "&Stack Gribs", "Allow Stacking of Vector over bitmaps", Kind::Check, -1},
    kSeparator,
    {ID_UTC_OFFSET, "Check &UTC Offset", "See what your computer's time zone is set to",
     Kind::Normal, -1},
    {ID_PLOT_VECTOR, "&Vector (Wind/Current)", "Display vector GRIB data e.g. a wind overlay",
     Kind::Check, -1},
    {ID_PLOT_BITMAP, "&Bitmap (Presure /temp)", "Display bitmapped GRIB date e.g. a pressure map",
     Kind::Check, -1},
    {ID_PLOT_CONTOUR, "&Contours (Pressure /Temp)", "Draw Contour lines", Kind::Check, -1},
};

const ItemRow kAisMenu[] = {
    {ID_AIS_ENABLE, "Enable AIS Tracking", "Allow real time tracking via COM port", Kind::Check,
     -1},
    {ID_AIS_STATUS, "Show Current AIS status\tShift-A",
     "Show the current ships being tracked on AIS", Kind::Check, -1},
    {ID_READ_AIS, "Read a file with AIS Data",
     "Open a text file containing AIS Data and input to system", Kind::Normal, -1},
    {ID_CLEAR_AIS, "Clear AIS Data", "Clear all stored AIS Positions", Kind::Normal, -1},
    {ID_AIS_FTP, "Upload Data to Web", "Upload data to Quillmar public FTP Site every hour",
     Kind::Check, -1},
    kSeparator,
    {ID_YOTREPS, "Display Ship &Positions From Tracking file",
     "Read a ship position file in RVK /Yotreps format", Kind::Check, -1},
    {ID_YOT_SUMMARY, "Display Tracking Summary", "Shows current ship status from vessel tracking",
     Kind::Normal, -1},
    {ID_YOT_TRACK, "Display Track History\tAlt-h", "Show a historical vessel track", Kind::Check,
     -1},
    {ID_SHOW_CROSS, "Show position history", "Show a cross on all last postions", Kind::Check, -1},
    {ID_SHOW_VESSEL_TRACKS, "Show Vessel Tracks", "Show/Hide Vessel tracks", Kind::Check, -1},
};

const ItemRow kToolsMenu[] = {
    {ID_DIVIDER, "&Divider", "Measure distances on chart", Kind::Check, -1},
    {ID_PLOTTER, "&Plotter", "Plot course on chart", Kind::Check, -1},
    {ID_POINTER, "P&ointer", "Simple pointing tool", Kind::Check, -1},
};

const ItemRow kScaleMenu[] = {
    {ID_ZOOM_IN, "Zoom &In\tShift-I", "", Kind::Normal, -1},
    {ID_ZOOM_OUT, "Zoom &Out\tShift-O", "", Kind::Normal, -1},
    kSeparator,
    {ID_ZOOM_1X, "&1x", "Zoom 1 times", Kind::Check, -1},
    {ID_ZOOM_2X, "&2x", "Zoom 2 times", Kind::Check, -1},
    {ID_ZOOM_3X, "&3x", "Zoom 3 times", Kind::Check, -1},
    {ID_ZOOM_4X, "&4x", "Zoom 4 times", Kind::Check, -1},
    {ID_ZOOM_5X, "&5x", "Zoom 5 times", Kind::Check, -1},
    {ID_ZOOM_6X, "&6x", "Zoom 6 times", Kind::Check, -1},
    {ID_ZOOM_7X, "&7x", "Zoom 7 times", Kind::Check, -1},
};

const ItemRow kHelpMenu[] = {
    {ID_HELP_CONTENTS, "&Index", "Read the help file", Kind::Normal, 10},
    kSeparator,
    {ID_ABOUT, "About", "Display version and copyright information", Kind::Normal, -1},
};

// The table is taken by reference to an array, so N is deduced, each table is passed whole and the
// loop cannot run past its end.
template <size_t N>
wxMenu* BuildMenu(const ItemRow (&rows)[N])
{
    wxMenu* menu = new wxMenu(0L);
    for (const ItemRow& row : rows) {
        if (row.kind == Kind::Separator) {
            menu->AppendSeparator();
            continue;
        }
        const wxItemKind kind = row.kind == Kind::Check ? wxITEM_CHECK : wxITEM_NORMAL;
        auto* item = new wxMenuItem(menu, row.id, row.label, row.help, kind);
        // The bitmap is set before Append because wxWidgets does not guarantee to show a bitmap
        // set on an item already in a menu; a number MyBitmapsFunc does not know yields a null
        // bitmap.
        if (row.picture >= 0)
            item->SetBitmap(MyBitmapsFunc(static_cast<unsigned long>(row.picture)));
        menu->Append(item);
    }
    return menu;
}

} // namespace

// Appends eight menus in this order: File, View, Nav, Plot, AIS Functions, Tools, Scale, Help. The
// bar owns each appended menu, and the caller owns the bar.
wxMenuBar* MyMenuBarFunc()
{
    auto* bar = new wxMenuBar(wxMB_DOCKABLE);
    bar->Append(BuildMenu(kFileMenu), "&File");

    wxMenu* view = BuildMenu(kViewMenu);
    // Map Resolution carries ID_MAP_RESOLUTION, takes ownership of the resolution menu built here,
    // and has an empty help text.
    view->Append(ID_MAP_RESOLUTION, "Map Resolution", BuildMenu(kResolutionMenu), "");
    bar->Append(view, "&View");

    bar->Append(BuildMenu(kNavMenu), "&Nav");
    bar->Append(BuildMenu(kPlotMenu), "&Plot");
    // AIS Functions is the fifth menu, index 4, which kAisMenuIndex names when the menu is
    // removed; adding or moving a menu before it means changing that constant too.
    bar->Append(BuildMenu(kAisMenu), "AIS Functions");
    // "Tools" and "Help" have no mnemonic: under GTK a title's Alt key opens
    // its menu before an accelerator sees it, and Alt-T and Alt-H belong to
    // "Show Track" and "Display Track History".
    bar->Append(BuildMenu(kToolsMenu), "Tools");
    // "&Scale" keeps Alt-S, which no accelerator in these tables uses.
    bar->Append(BuildMenu(kScaleMenu), "&Scale");
    bar->Append(BuildMenu(kHelpMenu), "Help");
    return bar;
}

// Returns a null bitmap for a number past the table, and for a number that has neither XPM nor RGB
// data.
wxBitmap MyBitmapsFunc(unsigned long index)
{
    // The index is unsigned, so a negative int passed by a caller arrives as a huge value and
    // fails this test too.
    if (index >= static_cast<unsigned long>(kNumberedPictureCount))
        return wxNullBitmap;
    const int i = static_cast<int>(index);
    // XPM data wins when a picture has both forms.
    if (const char* const* xpm = NumberedPictureXpm(i))
        return wxBitmap(xpm);
    const unsigned char* rgb = NumberedPictureRgb(i);
    if (!rgb)
        return wxNullBitmap;
    // The image only borrows the compiled-in bytes (static data).
    wxImage image(32, 32, const_cast<unsigned char*>(rgb), true);
    // Every pixel of the mask colour becomes transparent in the bitmap.
    if (NumberedPictureHasMask(i))
        image.SetMaskColour(kPictureMask[0], kPictureMask[1], kPictureMask[2]);
    return wxBitmap(image);
}
