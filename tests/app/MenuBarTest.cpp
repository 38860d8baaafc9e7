// The menu bar against the command table, and the numbered pictures.
#include "ChartCanvas.h"
#include "CommandIds.h"
#include "App.h"
#include "GuiTest.h"
#include "MenuBar.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace {

// kind: N normal, C check, S separator, M submenu
struct Row {
    // Title of the menu that holds the item; for items of a submenu this is the submenu's label
    // without its mnemonic, such as "Map Resolution".
    const char* menu;
    int id;
    const char* label;
    const char* help;
    char kind;
    // True when the item carries a bitmap, compared against GetBitmap().IsOk() on the built item.
    bool picture;
};

// Copied from the program's command table, menu by menu.
const Row kExpected[] = {
    {"&File", 5002, "&New\tCtrl-N", "New chart", 'N', true},
    {"&File", 10029, "&Close Picture\tCtrl-f4", "Close current picture", 'N', false},
    {"&File", 10030, "&Open\tCtrl-O", "Open a Grib File", 'N', true},
    {"&File", 5010, "&Print\tCtrl-P", "Print the chart", 'N', true},
    {"&File", 5013, "P&rint Preview", "Prevew the chart prior to printing", 'N', true},
    {"&File", 5011, "Print &Setup", "Set up printer", 'N', false},
    {"&File", 0, "", "", 'S', false},
    {"&File", 0, "", "", 'S', false},
    {"&File", 5006, "Quit", "Exit the program", 'N', false},
    {"&View", 10032, "&Render bathymetric map\tCtrl-R", "Create a topgraphic and bathymetric map",
     'C', false},
    {"&View", 10033, "S&oundings", "View depth readings", 'C', false},
    {"&View", 10034, "&Left 3D Plot", "View depth and elevation in 3d", 'C', false},
    {"&View", 10035, "&Right 3D Plot", "View elevation and depth in 3d from the right.", 'C',
     false},
    {"&View", 10036, "Show &Track\tAlt-T", "Show Vessel track recorded by Orlasight tracker", 'C',
     false},
    {"&View", 10037, "Show key", "Show the values for the bitmap GRIB Display", 'C', false},
    {"&View", 10038, "Enable AIS Features", "Enable AIS Ship tracking features.", 'C', false},
    {"&View", 10028, "Map Resolution", "", 'M', false},
    {"Map Resolution", 10039, "Low", "Map resolution at lowest setting", 'C', false},
    {"Map Resolution", 10040, "Medium", "Standard resolution", 'C', false},
    {"Map Resolution", 10041, "High Resolution", "High definition coastline", 'C', false},
    {"&Nav", 10042, "&Position", "Display position", 'N', true},
    {"&Plot", 10044, "&GPS Fix enable", "Get position from GPS", 'C', false},
    {"&Plot", 10045, "Enter &Speed and Course\tShift-C", "Enter Speed and Course", 'N', false},
    {"&Plot", 0, "", "", 'S', false},
    {"&Plot", 10046, "&Next Grib Record\tCtrl-+", "Go forward in time", 'N', true},
    {"&Plot", 10047, "&Previous Grib Record\tCtrl--", "Go Back in time", 'N', true},
    {"&Plot", 10048, "&Animate", "Step through grib file automatically", 'C', false},
    {"&Plot", 10009, "&Request Grib File", "Get a GRIB file by EMail", 'N', true},
    {"&Plot", 10049, "&Stack Gribs", "Allow Stacking of Vector over bitmaps", 'C', false},
    {"&Plot", 0, "", "", 'S', false},
    {"&Plot", 10050, "Check &UTC Offset", "See what your computer's time zone is set to", 'N',
     false},
    {"&Plot", 10051, "&Vector (Wind/Current)", "Display vector GRIB data e.g. a wind overlay", 'C',
     false},
    {"&Plot", 10052, "&Bitmap (Presure /temp)", "Display bitmapped GRIB date e.g. a pressure map",
     'C', false},
    {"&Plot", 10053, "&Contours (Pressure /Temp)", "Draw Contour lines", 'C', false},
    {"AIS Functions", 10055, "Enable AIS Tracking", "Allow real time tracking via COM port", 'C',
     false},
    {"AIS Functions", 10056, "Show Current AIS status\tShift-A",
     "Show the current ships being tracked on AIS", 'C', false},
    {"AIS Functions", 10057, "Read a file with AIS Data",
     "Open a text file containing AIS Data and input to system", 'N', false},
    {"AIS Functions", 10058, "Clear AIS Data", "Clear all stored AIS Positions", 'N', false},
    {"AIS Functions", 10059, "Upload Data to Web",
     "Upload data to Quillmar public FTP Site every hour", 'C', false},
    {"AIS Functions", 0, "", "", 'S', false},
    {"AIS Functions", 10060, "Display Ship &Positions From Tracking file",
     "Read a ship position file in RVK /Yotreps format", 'C', false},
    {"AIS Functions", 10061, "Display Tracking Summary",
     "Shows current ship status from vessel tracking", 'N', false},
    {"AIS Functions", 10062, "Display Track History\tAlt-h", "Show a historical vessel track", 'C',
     false},
    {"AIS Functions", 10063, "Show position history", "Show a cross on all last postions", 'C',
     false},
    {"AIS Functions", 10064, "Show Vessel Tracks", "Show/Hide Vessel tracks", 'C', false},
    {"Tools", 10066, "&Divider", "Measure distances on chart", 'C', false},
    {"Tools", 10043, "&Plotter", "Plot course on chart", 'C', false},
    {"Tools", 10067, "P&ointer", "Simple pointing tool", 'C', false},
    {"&Scale", 10068, "Zoom &In\tShift-I", "", 'N', false},
    {"&Scale", 10069, "Zoom &Out\tShift-O", "", 'N', false},
    {"&Scale", 0, "", "", 'S', false},
    {"&Scale", 10070, "&1x", "Zoom 1 times", 'C', false},
    {"&Scale", 10071, "&2x", "Zoom 2 times", 'C', false},
    {"&Scale", 10072, "&3x", "Zoom 3 times", 'C', false},
    {"&Scale", 10073, "&4x", "Zoom 4 times", 'C', false},
    {"&Scale", 10074, "&5x", "Zoom 5 times", 'C', false},
    {"&Scale", 10075, "&6x", "Zoom 6 times", 'C', false},
    {"&Scale", 10076, "&7x", "Zoom 7 times", 'C', false},
    {"Help", 5015, "&Index", "Read the help file", 'N', true},
    {"Help", 0, "", "", 'S', false},
    {"Help", 5014, "About", "Display version and copyright information", 'N', false},
};

// Mirrors Row with wxString fields, so each entry Flatten builds compares field by field with the
// kExpected row at the same index.
struct Found {
    wxString menu;
    int id;
    wxString label;
    wxString help;
    char kind;
    bool picture;
};

// Walks a menu in item order, appending one Found per item. A submenu's items are appended right
// after the submenu's own row, so the three "Map Resolution" rows come just after id 10028, as
// kExpected lists them.
void Flatten(const wxString& title, wxMenu* menu, std::vector<Found>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // Separator is tested first and submenu before checkable, so each item gets exactly one
        // letter; anything left over stays 'N'.
        char kind = 'N';
        if (item->IsSeparator())
            kind = 'S';
        else if (item->IsSubMenu())
            kind = 'M';
        else if (item->IsCheckable())
            kind = 'C';
        // Separators are stored with id 0 and an empty label, matching the zero rows of kExpected.
        // The picture flag is still read for them.
        out.push_back({title, kind == 'S' ? 0 : item->GetId(),
                       kind == 'S' ? wxString() : item->GetItemLabel(), item->GetHelp(), kind,
                       item->GetBitmap().IsOk()});
        // The submenu's title is taken from GetItemLabelText, which drops the '&' and any
        // accelerator, so "Map Resolution" is passed as the menu name of its items.
        if (item->IsSubMenu())
            Flatten(item->GetItemLabelText(), item->GetSubMenu(), out);
    }
}

TEST(MenuBar, MatchesTheCommandTable)
{
    // The bar is never attached to a frame, so the unique_ptr owns it; deleting a wxMenuBar also
    // deletes its menus.
    std::unique_ptr<wxMenuBar> bar(MyMenuBarFunc());
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    const char* titles[] = {"&File",         "&View", "&Nav",   "&Plot",
                            "AIS Functions", "Tools", "&Scale", "Help"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    // The bar must be built with the dockable style.
    EXPECT_TRUE(bar->GetWindowStyleFlag() & wxMB_DOCKABLE);

    std::vector<Found> found;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        Flatten(bar->GetMenuLabel(i), bar->GetMenu(i), found);

    // The counts must match before the loop, so indexing kExpected by the found index stays in
    // range.
    ASSERT_EQ(found.size(), std::size(kExpected));
    for (size_t i = 0; i < found.size(); ++i) {
        const Row& want = kExpected[i];
        const Found& got = found[i];
        // Every failure below is tagged with the row index and the expected id, which tells which
        // table row differs.
        SCOPED_TRACE(testing::Message() << "row " << i << " id " << want.id);
        EXPECT_EQ(got.menu, want.menu);
        EXPECT_EQ(got.kind, want.kind);
        // For separators only the holding menu and the kind are compared; id, label, help and
        // picture are not.
        if (want.kind == 'S')
            continue;
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.label, want.label);
        EXPECT_EQ(got.help, want.help);
        EXPECT_EQ(got.picture, want.picture);
    }
}

// Every menu item with an accelerator, in the menu bar and the chart's
// popup menu.
struct Accelerator {
    int id;
    // For example "&New\tCtrl-N"; wxAcceleratorEntry::FromString reads the part after the tab.
    wxString label; // the whole label, accelerator after the tab
};

// Recurses into submenus but records no row for the submenu item itself; only items whose label
// contains a tab are kept.
void CollectAccelerators(wxMenu* menu, std::vector<Accelerator>& out)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            CollectAccelerators(item->GetSubMenu(), out);
        else if (item->GetItemLabel().Contains("\t"))
            out.push_back({item->GetId(), item->GetItemLabel()});
    }
}

// Keeps every message logged while it lives, debug messages too.
class LogLines : public wxLog {
public:
    // Installs itself as the active log target at once, keeping the previous target and level to
    // restore later; wxLOG_Max lets debug and trace messages through too.
    LogLines() : previous_(wxLog::SetActiveTarget(this)), level_(wxLog::GetLogLevel())
    {
        wxLog::SetLogLevel(wxLOG_Max);
    }
    // Restores the level and then the previous target, undoing the constructor's two steps.
    ~LogLines() override
    {
        wxLog::SetLogLevel(level_);
        wxLog::SetActiveTarget(previous_);
    }
    std::vector<wxString> lines;

protected:
    // Only the message text is kept; level and record info are dropped.
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.push_back(msg);
    }

private:
    wxLog* previous_;
    wxLogLevel level_;
};

// The mnemonic of a menu title: the upper-cased letter after its '&', or 0.
int Mnemonic(const wxString& title)
{
    // Only the first '&' counts. "&Plot" gives 'P', "Help" gives 0, and a title ending in '&'
    // gives 0 because no letter follows.
    const size_t amp = title.find('&');
    if (amp == wxString::npos || amp + 1 >= title.length())
        return 0;
    return static_cast<int>(wxToupper(title[amp + 1]));
}

TEST(MenuBar, EveryAcceleratorIsOneTheToolkitReads)
{
    // The log target is in place before the menus are built, so messages logged while building
    // them or parsing accelerators are caught too.
    LogLines log;
    std::unique_ptr<wxMenuBar> bar(MyMenuBarFunc());
    // The chart's popup menu is owned by the test, as it is never shown.
    std::unique_ptr<wxMenu> popup(MyCanvas::NewDContextMenu());
    std::vector<Accelerator> accelerators;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        CollectAccelerators(bar->GetMenu(i), accelerators);
    CollectAccelerators(popup.get(), accelerators);
    // The menu bar alone has 13 labels with a tab (New, Close Picture, Open, Print, Render, Show
    // Track, Speed and Course, Next, Previous, AIS status, Track History, Zoom In, Zoom Out), so
    // the popup may add none.
    ASSERT_GE(accelerators.size(), 13u);

    for (const Accelerator& a : accelerators) {
        SCOPED_TRACE(a.label.utf8_string());
        wxAcceleratorEntry entry;
        // A label whose accelerator cannot be parsed stops the test at that label.
        ASSERT_TRUE(entry.FromString(a.label));
        // An Alt key that a menu title's mnemonic also names opens that menu
        // first under GTK, and the command never comes.
        if (entry.GetFlags() == wxACCEL_ALT) {
            // Only a plain Alt combination is checked. Alt-T has key 'T', while the titles give F,
            // V, N, P and S and 0 for the others, so it passes; Alt-h is parsed to 'H', and "Help"
            // has no '&' and so no mnemonic.
            for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                EXPECT_NE(Mnemonic(bar->GetMenuLabel(i)), entry.GetKeyCode())
                    << bar->GetMenuLabel(i).utf8_string();
        }
    }
    // Flushes any queued messages so they reach lines before it is scanned.
    wxLog::FlushActive();
    for (const wxString& line : log.lines)
        EXPECT_FALSE(line.Contains("accel")) << line.utf8_string();
}

// The menu bar's accelerators pressed on the keyboard of the X server, on a
// shown frame that carries the bar: each chooses its own command, and no
// menu opens.
TEST(MenuBar, AcceleratorsChooseTheirCommandsFromTheKeyboard)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Accelerators", wxPoint(50, 50), wxSize(600, 300));
    // SetMenuBar hands the bar to the frame, which deletes it with itself.
    frame->SetMenuBar(MyMenuBarFunc());
    std::vector<Accelerator> accelerators;
    for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
        CollectAccelerators(frame->GetMenuBar()->GetMenu(i), accelerators);
    std::vector<int> chosen;
    int opened = 0;
    // Each command's id is recorded so the test can tell which command a key chose and whether it
    // chose more than one.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen.push_back(event.GetId()); });
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent&) { ++opened; });
    frame->Show();
    frame->Raise();
    wxUIActionSimulator sim;
    // Each round sleeps 20 ms and then runs pending events, so settle(10) waits about 200 ms.
    const auto settle = [](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            wxMilliSleep(20);
            guitest::RunPendingEvents();
        }
    };
    // The keys go to the window under the pointer.
    sim.MouseMove(frame->GetScreenRect().GetPosition() + wxPoint(300, 200));
    settle(10);
    frame->SetFocus();
    // The frame is given focus after the pointer has settled, and both get time to take effect
    // before any key is sent.
    settle(5);

    for (const Accelerator& a : accelerators) {
        SCOPED_TRACE(a.label.utf8_string());
        wxAcceleratorEntry entry;
        ASSERT_TRUE(entry.FromString(a.label));
        // The simulator types '+' with the '=' key alone; a user holds Shift.
        int modifiers = entry.GetKeyCode() == '+' ? wxMOD_SHIFT : 0;
        if (entry.GetFlags() & wxACCEL_CTRL)
            modifiers |= wxMOD_CONTROL;
        if (entry.GetFlags() & wxACCEL_ALT)
            modifiers |= wxMOD_ALT;
        if (entry.GetFlags() & wxACCEL_SHIFT)
            modifiers |= wxMOD_SHIFT;
        // Cleared for each key, so events from one key are never counted for the next.
        chosen.clear();
        opened = 0;
        sim.Char(entry.GetKeyCode(), modifiers);
        // Waits up to 50 rounds, about one second, until a command or a menu opening is seen. The
        // three extra rounds after it let a second command or a late menu show up before checking.
        for (int i = 0; i < 50 && chosen.empty() && opened == 0; ++i)
            settle(1);
        settle(3);
        // Exactly one command, the item's own id, must arrive.
        EXPECT_EQ(chosen, std::vector<int>{a.id});
        EXPECT_EQ(opened, 0);
        // An opened menu is closed with Escape so it does not swallow the next keys.
        if (opened) {
            sim.Char(WXK_ESCAPE);
            settle(5);
        }
    }
    // Destroy on a top-level frame is deferred; running pending events lets the frame actually go
    // before the test ends.
    frame->Destroy();
    guitest::RunPendingEvents();
}

TEST(MenuBar, NumberedPictures)
{
    // Valid picture numbers run from 0 to 39: 40 and the largest unsigned long both give an
    // invalid bitmap.
    EXPECT_FALSE(MyBitmapsFunc(40).IsOk());
    EXPECT_FALSE(MyBitmapsFunc(static_cast<unsigned long>(-1)).IsOk());
    for (unsigned long i = 0; i < 40; ++i) {
        const wxBitmap picture = MyBitmapsFunc(i);
        ASSERT_TRUE(picture.IsOk()) << i;
        EXPECT_EQ(picture.GetWidth(), 32) << i;
        EXPECT_EQ(picture.GetHeight(), 32) << i;
    }
    // The masked pictures: the mask colour is transparent.
    for (unsigned long i : {4ul, 7ul, 8ul, 13ul, 39ul})
        EXPECT_NE(MyBitmapsFunc(i).GetMask(), nullptr) << i;
    // Picture 5 is checked as one without a mask.
    EXPECT_EQ(MyBitmapsFunc(5).GetMask(), nullptr);
}

TEST(ToolbarPictures, DecodeFromMemoryOrGiveABlankTool)
{
    // Decodes the PNG bytes held in memory by open_png and open_png_size.
    const wxBitmap open = BitmapFromPng(open_png, open_png_size);
    ASSERT_TRUE(open.IsOk());
    EXPECT_EQ(open.GetWidth(), 32);
    // A damaged picture gives a blank 32 x 32 tool picture and no error box.
    const unsigned char damaged[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    // The bytes start like a PNG signature but stop after seven bytes, so decoding cannot succeed.
    const wxBitmap blank = BitmapFromPng(damaged, sizeof damaged);
    ASSERT_TRUE(blank.IsOk());
    EXPECT_EQ(blank.GetWidth(), 32);
    // No dialog may be asked while the damaged picture is read.
    EXPECT_TRUE(guitest::AskedDialogs().empty());
}

} // namespace
