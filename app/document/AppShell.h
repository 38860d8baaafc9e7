#pragma once
// What the document and the chart view need from the running program: the
// chart window and its canvas, the configuration, the time offset, the
// resource folder, the file a new view opens, the count of open views, the
// stop of the program, the file history, the GRIB request, and the
// elevation grids and coastlines. The
// application object implements it; the document and the view, which lie
// below the application, see only this.
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/string.h>

class CGpsi;
class CSeaDepth;
class CSeaDepth2;
class CWorldMap;
class MyCanvas;
class WXTervaloDoc;
class WXTervaloView;
class wxConfigBase;
class wxDocChildFrame;
class wxDocument;
class wxFrame;
class wxPrintData;
class wxView;

class AppShell {
public:
    virtual ~AppShell() = default;

    // Builds a chart window for a new view: menu bar, toolbar, status bar.
    virtual wxDocChildFrame* CreateChildFrame(wxDocument* doc, wxView* view, bool isCanvas) = 0;
    // The drawing canvas of a new chart window (the main frame makes it).
    virtual MyCanvas* CreateCanvas(WXTervaloView* view, wxFrame* parent) = 0;
    // The hidden main frame: the parent of a dialog that no chart window
    // asks for.
    virtual wxFrame* MainFrameWindow() = 0;

    // Called by the view when the last chart window has closed: writes the
    // file history and the configuration file, then ends the process with
    // status 0. Never returns.
    [[noreturn]] virtual void StopProgram() = 0;

    // The path a history command id (5051..5059) names, or "" when the entry
    // does not exist.
    virtual wxString HistoryFileForCommand(int commandId) const = 0;

    // The GRIB request command of a chart window's document: the request
    // dialog, its settings and the request mail.
    virtual void RequestGrib(WXTervaloDoc& doc) = 0;

    // The GPS source the main frame reads ("NONE" when none is chosen or GPS
    // is switched off) and its receiver, whose last fix the view's tick
    // copies into the document; null while there is no main frame.
    virtual wxString GpsPort() const = 0;
    virtual const CGpsi* GpsReceiver() const = 0;

    wxTimeSpan utcOffset;           // UTC minus local
    wxString resourceFolder;        // ends with "/"
    wxString pendingFile;           // opened by the next new view
    int viewCount = 0;              // open chart views
    wxConfigBase* config = nullptr; // the one configuration object

    // The program's elevation grids (5- and 2-minute) and coastline store,
    // owned by the application and loaded at start-up; null where the
    // running application has none (a test's plain wxApp).
    CSeaDepth* seaDepth = nullptr;
    CSeaDepth2* seaDepth2 = nullptr;
    CWorldMap* worldMap = nullptr;

    // The printer settings, carried from one print command to the next for
    // the whole run; null where the running application has none.
    wxPrintData* printData = nullptr;
};

// The running program's shell, or null when the running application is not
// the program (a test's plain wxApp).
inline AppShell* TheAppShell() { return dynamic_cast<AppShell*>(wxTheApp); }
