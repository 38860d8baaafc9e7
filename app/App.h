#pragma once
// The application object: start-up, the configuration, the file history, the
// chart windows' builder and the stop of the program. It is the shell that the
// document and the chart view reach (AppShell), which holds the fields they
// read.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/cshelp.h>
#include <wx/docview.h>
#include <wx/longlong.h>
#include <wx/datetime.h>
#include <wx/modalhook.h>
#include <wx/splash.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "AppShell.h"
#include "ProgramNotices.h"
#include "SeaDepth.h"
#include "WorldMap.h"

#include <memory>
#include <vector>

class WXTervaloFrame;
class wxPrintData;

class WXTervaloApp : public wxApp, public AppShell {
public:
    WXTervaloApp();
    ~WXTervaloApp() override;

    bool OnInit() override;
    int OnExit() override;
    // A failed assertion of the framework or the program is written to
    // standard error and the program goes on: no assertion box ever reaches
    // the user. (Tests set a handler of their own, which this leaves alone.)
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override;
    // The framework's services with the program's log target (ProgramLog).
    wxAppTraits* CreateTraits() override;
    // A request to open a file in a new chart window. The Linux desktop hands
    // files over on the command line, so this is reached from there and tests.
    void MacOpenFile(const wxString& fileName);

    WXTervaloFrame* GetMainFrame() { return mainFrame; }

    wxBitmap _wxGetBitmapFromMemory(const unsigned char* data, int length);

    // What the document and the view ask of the program (AppShell tells
    // what each does).
    wxDocChildFrame* CreateChildFrame(wxDocument* doc, wxView* view, bool isCanvas) override;
    MyCanvas* CreateCanvas(WXTervaloView* view, wxFrame* parent) override;
    wxFrame* MainFrameWindow() override;
    [[noreturn]] void StopProgram() override;
    wxString HistoryFileForCommand(int commandId) const override;
    void RequestGrib(WXTervaloDoc& doc) override;
    wxString GpsPort() const override;
    const CGpsi* GpsReceiver() const override;

    // Every event handler of the program runs through here. A handler that
    // changed a setting (a menu command, a dialog, a click on the chart)
    // leaves it saved when it ends, so an abnormal end of the process loses
    // nothing the user set.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override;

    // The writing half of StopProgram: history keys, then the configuration
    // object is deleted, which writes the file.
    void SaveSettingsForStop();

    // Command handlers of the application's own rows.
    void UTCDisp(wxCommandEvent& event);
    void About(wxCommandEvent& event);
    void Help(wxCommandEvent& event);
    void OnLow(wxCommandEvent& event);
    void OnMed(wxCommandEvent& event);
    void OnHigh(wxCommandEvent& event);
    void OnUpdateLow(wxUpdateUIEvent& event);
    void OnUpdateMed(wxUpdateUIEvent& event);
    void OnUpdateHigh(wxUpdateUIEvent& event);
    void OnUseAis(wxCommandEvent& event);
    void OnUpdateUseAis(wxUpdateUIEvent& event);

    wxString useAis;           // "TRUE"/"FALSE": chart windows built from now on offer AIS
    wxCommandEvent dummyEvent; // passed when one handler calls another directly
    wxMenuBar* childMenuBar = nullptr;
    wxMenuBar* frameMenuBar = nullptr;
    wxString mapResolution; // "LOW", "STD" or "HI"
    wxHelpControllerHelpProvider* helpProvider = nullptr;
    wxLongLong utcOffsetSeconds; // UTC minus local; positive west
    // utcOffset, resourceFolder, pendingFile, viewCount and config (an
    // AppConfig) are AppShell's.
    bool smtpFromCommandLine = false;
    // printData (the printer settings of the run) is AppShell's.
    wxDocManager* docManager = nullptr;
    WXTervaloFrame* mainFrame = nullptr;

    // The elevation grids and the coastline store of the run; AppShell's
    // seaDepth, seaDepth2 and worldMap point at them once start-up has
    // opened and loaded them.
    CSeaDepth seaDepthGrid;
    CSeaDepth2 seaDepth2Grid;
    std::unique_ptr<CWorldMap> coastStore;

    // Opens the two elevation grids from resourceFolder (the system data
    // folder first) and hands them to the view.
    void OpenElevationGrids();
    // Loads the coastline files of mapResolution once and tells the user of
    // a file that could not be read.
    void LoadCoastlines();

private:
    void ShowRestartNotice(const wxString& caption);
    void ShowSplash();
    void MakeMainFrame();

    ProgramNotices notices; // installed as the program's notice sink

    // What a save at the end of an event handler has to tell (a failed
    // save) is shown once that handler has ended and no exchange waits: a
    // box opened inside the tick would stop it until the user's OK, and one
    // inside a wait would hold the exchange.
    void ShowHeldNotices(wxTimerEvent& event);
    mutable std::vector<Notice> heldNotices;
    mutable wxTimer heldNoticeTimer;

    // Takes the start-up splash down before any modal box shows: the splash
    // stays above every window, so the box would stand beneath it, and the
    // box disables it, so it could not be clicked away.
    class SplashMakesWayForBoxes : public wxModalDialogHook {
    public:
        wxWeakRef<wxSplashScreen> splash; // null once it has gone
    protected:
        int Enter(wxDialog* dialog) override;
    };
    SplashMakesWayForBoxes splashHook;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(WXTervaloApp);

// A bitmap from an embedded PNG file.
wxBitmap BitmapFromPng(const unsigned char* data, size_t length);

// The program's arguments as the system handed them to main, kept before the
// toolkit turns them into text, where a name that is not valid UTF-8 (a
// Latin-1 file name) is lost. Start-up reads the arguments from these bytes
// in the file-name encoding, so such a file opens. The bytes must live for
// the whole run (main's do).
void KeepCommandLineBytes(int argc, char** argv);
