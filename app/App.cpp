#include "App.h"

#include "AboutDialog.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GribRequestCommand.h"
#include "MailGuiHooks.h"
#include "MainFrame.h"
#include "MenuBar.h"
#include "ProgramNotices.h"
#include "SMTPSocket.h"
#include "Settings.h"
#include "TimeZoneDialog.h"
#include "WindComponent.h"

#include <wx/cmndata.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>
#include <wx/splash.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(WXTervaloApp);

wxBEGIN_EVENT_TABLE(WXTervaloApp, wxApp)
    EVT_MENU(ID_UTC_OFFSET, WXTervaloApp::UTCDisp)
    EVT_MENU(ID_ABOUT, WXTervaloApp::About)
    EVT_MENU(ID_HELP_CONTENTS, WXTervaloApp::Help)
    EVT_MENU(ID_RES_LOW, WXTervaloApp::OnLow)
    EVT_UPDATE_UI(ID_RES_LOW, WXTervaloApp::OnUpdateLow)
    EVT_MENU(ID_RES_MEDIUM, WXTervaloApp::OnMed)
    EVT_UPDATE_UI(ID_RES_MEDIUM, WXTervaloApp::OnUpdateMed)
    EVT_MENU(ID_RES_HIGH, WXTervaloApp::OnHigh)
    EVT_UPDATE_UI(ID_RES_HIGH, WXTervaloApp::OnUpdateHigh)
    EVT_MENU(ID_USE_AIS, WXTervaloApp::OnUseAis)
    EVT_UPDATE_UI(ID_USE_AIS, WXTervaloApp::OnUpdateUseAis)
wxEND_EVENT_TABLE()

namespace {

// How soon a held notice is shown, and tried again while an exchange waits.
constexpr int kHeldNoticeMs = 100;
constexpr int kSplashMilliseconds = 3000;
const char* const kRestartText = "Please restart program for changes to take effect";

struct CommandLineBytes {
    int argc = 0;
    char** argv = nullptr;
};
CommandLineBytes keptCommandLine;

// The program's arguments: from the bytes main was given where they are
// kept, converted as file names are (a name that is not valid UTF-8 keeps
// its bytes), else as the toolkit converted them.
wxArrayString CommandLineArguments(const wxCmdLineArgsArray& converted, int argc)
{
    wxArrayString args;
    const bool kept = keptCommandLine.argv && keptCommandLine.argc == argc;
    for (int i = 0; i < argc; ++i) {
        const char* bytes = kept ? keptCommandLine.argv[i] : nullptr;
        args.Add(bytes ? wxString(bytes, *wxConvFileName) : converted[i]);
    }
    return args;
}
} // namespace

void KeepCommandLineBytes(int argc, char** argv)
{
    keptCommandLine.argc = argc;
    keptCommandLine.argv = argv;
}

wxBitmap BitmapFromPng(const unsigned char* data, size_t length)
{
    wxImage image;
    if (data && length > 0) {
        wxLogNull quiet; // a damaged picture gives a blank tool, not an error box
        wxMemoryInputStream stream(data, length);
        image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    }
    if (!image.IsOk()) {
        image.Create(32, 32);
        image.SetRGB(wxRect(0, 0, 32, 32), 255, 255, 255);
    }
    return wxBitmap(image);
}

wxBitmap WXTervaloApp::_wxGetBitmapFromMemory(const unsigned char* data, int length)
{
    return BitmapFromPng(data, length < 0 ? 0 : static_cast<size_t>(length));
}

WXTervaloApp::WXTervaloApp() : dummyEvent(wxEVT_NULL, 0), heldNoticeTimer(this)
{
    docManager = nullptr;
    mainFrame = nullptr;
    Bind(wxEVT_TIMER, &WXTervaloApp::ShowHeldNotices, this, heldNoticeTimer.GetId());
}

WXTervaloApp::~WXTervaloApp() = default;

void WXTervaloApp::MakeMainFrame()
{
    // System menu, minimise, maximise and close boxes, no caption, no border.
    mainFrame = new WXTervaloFrame(docManager, nullptr, "Isovane 10.02 ", wxPoint(0, 18),
                                   wxSize(1400, 80), 0x1E00);
}

bool WXTervaloApp::OnInit()
{
    docManager = new wxDocManager(0, true);

    // What the libraries have to tell the user comes as boxes (or status
    // lines).
    SetNoticeSink(&notices);
    splashHook.Register();

    // The one configuration object; nothing may create a second one behind
    // our back and write it at exit.
    wxConfigBase::DontCreateOnDemand();
    config = new AppConfig();
    // The receivers read their keys through the global configuration.
    wxConfigBase::Set(config);
    // Socket waits keep the windows alive.
    InstallMailGuiHooks();

    // File types are tied to the program by the desktop entry on Linux, so
    // there is no registration to do here.
    resourceFolder = ResourceFolder(wxStandardPaths::Get().GetExecutablePath());
    config->Write("WD", resourceFolder);
    OpenElevationGrids();

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);

    new wxDocTemplate(docManager, "Grib Files", "*.GRB; *.BZ2", "", "", "grb;bz2", "Grib file",
                      CLASSINFO(WXTervaloDoc), CLASSINFO(WXTervaloView));
    viewCount = 0;

    const CommandLineResult commandLine =
        ApplyCommandLine(CommandLineArguments(argv, argc), *config);
    smtpFromCommandLine = commandLine.smtpFromCommandLine;
    pendingFile = commandLine.pendingFile;
    config->Flush(); // the options given are the user's settings: keep them at once

    utcOffset = ComputeUtcOffset();
    utcOffsetSeconds = utcOffset.GetSeconds();

    useAis = config->Read("USEAIS", "TRUE");
    if (config->Read("UTCCHeck", "FALSE") == "FALSE")
        UTCDisp(dummyEvent);

    printData = new wxPrintData;
    helpProvider = new wxHelpControllerHelpProvider;
    wxHelpProvider::Set(helpProvider);

    MakeMainFrame();

    {
        wxLogNull quiet; // the PNG handler is already there: no duplicate notice
        wxInitAllImageHandlers();
    }
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    const wxString book = resourceFolder + "wxtervalo.htb";
    if (wxFileExists(book))
        mainFrame->GetAdvancedHtmlHelpController()->AddBook(wxFileName(book), false);
    helpProvider->SetHelpController(mainFrame->GetAdvancedHtmlHelpController());

    ShowSplash();

    mapResolution = config->Read("RES", "STD");
    LoadCoastlines();

    for (const wxString& file : ReadHistoryKeys(*config))
        docManager->AddFileToHistory(file);

    frameMenuBar = MyMenuBarFunc();
    mainFrame->SetMenuBar(frameMenuBar);
    docManager->FileHistoryUseMenu(frameMenuBar->GetMenu(0));
    docManager->FileHistoryAddFilesToMenu(frameMenuBar->GetMenu(0));

    mainFrame->Centre(wxBOTH);
    mainFrame->Show(false);
    SetTopWindow(mainFrame);

    // wxDOC_SILENT with an empty path is refused by the framework; with one
    // template, wxDOC_NEW alone asks nothing.
    docManager->CreateDocument(wxEmptyString, wxDOC_NEW);
    wxMilliSleep(2);
    return true;
}

void WXTervaloApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func,
                                   const wxChar* cond, const wxChar* msg)
{
    const auto Given = [](const wxChar* s) { return wxString(s ? s : wxT("")); };
    const wxString text = wxString::Format("%s(%d): assertion \"%s\" failed in %s(): %s",
                                           Given(file), line, Given(cond), Given(func), Given(msg));
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    std::fflush(stderr);
}

wxAppTraits* WXTervaloApp::CreateTraits() { return new ProgramTraits; }

void WXTervaloApp::OpenElevationGrids()
{
    const wxString systemFolder = SystemDataFolder();
    seaDepthGrid.Init(resourceFolder, systemFolder);
    seaDepth2Grid.Init(resourceFolder, systemFolder);
    seaDepth = &seaDepthGrid;
    seaDepth2 = &seaDepth2Grid;
}

void WXTervaloApp::LoadCoastlines()
{
    // Loaded once at start-up; a new store each time keeps a second load
    // from adding to the first.
    worldMap = nullptr;
    coastStore = std::make_unique<CWorldMap>();
    coastStore->folder = resourceFolder;
    coastStore->systemFolder = SystemDataFolder();
    coastStore->resolution = mapResolution;
    coastStore->loaded = false;
    coastStore->LoadAll("VARIABLE", 1);
    // Start-up goes on whatever became of the files; only a file that
    // opened but gave nothing is worth a box.
    for (const chart::CoastFileResult& result : coastStore->results) {
        const wxString text = chart::CoastNoticeText(result.status);
        if (!text.empty())
            wxMessageBox(text, "Message", wxOK | wxCENTRE);
    }
    worldMap = coastStore.get();
}

void WXTervaloApp::ShowSplash()
{
    const wxString path = resourceFolder + "splashscreen.png";
    if (!wxFileExists(path))
        return;
    wxBitmap splash;
    {
        wxLogNull quiet;
        if (!splash.LoadFile(path, wxBITMAP_TYPE_PNG) || !splash.IsOk())
            return;
    }
    // Without a parent, the splash stays above the chart window that start-up
    // opens after it (as the framework's own splash style does), and keeps
    // out of the task bar; a box shown meanwhile takes it down (splashHook).
    splashHook.splash =
        new wxSplashScreen(splash, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT,
                           kSplashMilliseconds, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
}

int WXTervaloApp::SplashMakesWayForBoxes::Enter(wxDialog*)
{
    if (splash) {
        splash->Hide();
        splash->Destroy();
        splash = nullptr;
    }
    return wxID_NONE; // the box shows
}

void WXTervaloApp::MacOpenFile(const wxString& fileName)
{
    if (!mainFrame)
        MakeMainFrame();
    pendingFile = fileName;
    docManager->CreateDocument(wxEmptyString, wxDOC_NEW);
    wxMilliSleep(1);
}

wxString WXTervaloApp::HistoryFileForCommand(int commandId) const
{
    if (!docManager || !docManager->GetFileHistory())
        return wxString();
    const int index = commandId - wxID_FILE1;
    if (index < 0 || static_cast<size_t>(index) >= docManager->GetHistoryFilesCount())
        return wxString();
    return docManager->GetHistoryFile(static_cast<size_t>(index));
}

MyCanvas* WXTervaloApp::CreateCanvas(WXTervaloView* view, wxFrame* parent)
{
    return mainFrame->CreateCanvas(view, parent);
}

wxFrame* WXTervaloApp::MainFrameWindow() { return mainFrame; }

void WXTervaloApp::RequestGrib(WXTervaloDoc& doc) { RequestGribForDocument(doc); }

wxString WXTervaloApp::GpsPort() const
{
    return mainFrame ? mainFrame->FollowedGpsPort() : wxString("NONE");
}

const CGpsi* WXTervaloApp::GpsReceiver() const { return mainFrame ? &mainFrame->gps : nullptr; }

void WXTervaloApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                    wxEvent& event) const
{
    wxApp::CallEventHandler(handler, functor, event);
    // Costs nothing when no setting changed; a save that fails is told once
    // and tried again a few seconds on.
    auto* settings = dynamic_cast<AppConfig*>(config);
    if (!settings || !settings->HasChanges())
        return;
    struct Holder : NoticeSink {
        std::vector<Notice>& held;
        explicit Holder(std::vector<Notice>& held) : held(held) {}
        void Tell(const Notice& notice) override { held.push_back(notice); }
    } holder(heldNotices);
    NoticeSink* programSink = SetNoticeSink(&holder);
    settings->SaveChanges();
    SetNoticeSink(programSink);
    if (heldNotices.empty())
        return;
    if (!heldNoticeTimer.IsRunning())
        heldNoticeTimer.StartOnce(kHeldNoticeMs);
}

void WXTervaloApp::ShowHeldNotices(wxTimerEvent&)
{
    if (CSMTPSocket::Waiting()) {
        heldNoticeTimer.StartOnce(kHeldNoticeMs);
        return;
    }
    std::vector<Notice> showing;
    showing.swap(heldNotices);
    for (const Notice& notice : showing)
        TellUser(notice);
}

void WXTervaloApp::SaveSettingsForStop()
{
    if (!config)
        return;
    if (docManager) {
        wxArrayString files;
        for (size_t i = 0; i < docManager->GetHistoryFilesCount(); ++i)
            files.Add(docManager->GetHistoryFile(i));
        WriteHistoryKeys(*config, files);
    }
    // Out of reach first: a box telling of a failed save runs event
    // handlers, which must not save through the object being deleted.
    wxConfigBase* stopping = config;
    config = nullptr;
    wxConfigBase::Set(nullptr); // no dangling global; wx must not delete it again
    delete stopping;            // writes the file
}

void WXTervaloApp::StopProgram()
{
    SaveSettingsForStop();
    std::exit(0);
}

int WXTervaloApp::OnExit()
{
    // Nothing is told through this application after it has gone.
    NoticeSink* current = SetNoticeSink(nullptr);
    if (current != &notices)
        SetNoticeSink(current);
    SaveSettingsForStop();
    delete printData;
    printData = nullptr;
    delete docManager;
    docManager = nullptr;
    return 0;
}

void WXTervaloApp::UTCDisp(wxCommandEvent&)
{
    TZDlg dialog(mainFrame, wxID_ANY, "Time Zone Display");
    dialog.tzCheck = config->Read("UTCCHeck", "FALSE") != "FALSE";
    const wxLongLong_t seconds = utcOffsetSeconds.GetValue();
    dialog.tzHours = seconds / 3600;
    dialog.tzDisp = FormatTzText(seconds);
    dialog.ShowModal();
    StoreUserSetting(*config, "UTCCHeck", FlagText(dialog.tzCheck));
}

void WXTervaloApp::About(wxCommandEvent&)
{
    CAbout dialog(mainFrame, wxID_ANY, "About");
    dialog.ShowModal();
}

void WXTervaloApp::Help(wxCommandEvent&)
{
    if (!mainFrame)
        return;
    wxLogNull quiet; // without a book the window is just empty
    mainFrame->GetAdvancedHtmlHelpController()->DisplayContents();
}

void WXTervaloApp::ShowRestartNotice(const wxString& caption)
{
    wxMessageBox(wxGetTranslation(kRestartText), caption, wxOK | wxCENTRE);
}

void WXTervaloApp::OnLow(wxCommandEvent&)
{
    mapResolution = "LOW";
    StoreUserSetting(*config, "RES", mapResolution);
    ShowRestartNotice("Resolution Changed");
}

void WXTervaloApp::OnMed(wxCommandEvent&)
{
    mapResolution = "STD";
    StoreUserSetting(*config, "RES", mapResolution);
    ShowRestartNotice("Resolution Changed");
}

void WXTervaloApp::OnHigh(wxCommandEvent&)
{
    mapResolution = "HI";
    StoreUserSetting(*config, "RES", mapResolution);
    ShowRestartNotice("Resolution Changed");
}

void WXTervaloApp::OnUpdateLow(wxUpdateUIEvent& event) { event.Check(mapResolution == "LOW"); }

void WXTervaloApp::OnUpdateMed(wxUpdateUIEvent& event) { event.Check(mapResolution == "STD"); }

void WXTervaloApp::OnUpdateHigh(wxUpdateUIEvent& event) { event.Check(mapResolution == "HI"); }

void WXTervaloApp::OnUseAis(wxCommandEvent&)
{
    useAis = useAis == "TRUE" ? "FALSE" : "TRUE";
    StoreUserSetting(*config, "USEAIS", useAis);
    ShowRestartNotice("AIS Changed");
}

void WXTervaloApp::OnUpdateUseAis(wxUpdateUIEvent& event) { event.Check(useAis == "TRUE"); }
