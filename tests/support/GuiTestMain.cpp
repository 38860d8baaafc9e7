#include "GuiTest.h"
#include "TestProcess.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <cxxabi.h>
#include <typeinfo>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

namespace guitest {
namespace {

// A queued answer, or a dialog to let show (whileShown set).
struct Queued {
    DialogAnswer answer;
    std::function<void(wxDialog&)> whileShown;
};

// Ends a dialog let through to show that nobody ended in time; when even
// that does not end it (a native dialog's own loop), the test process ends,
// rather than hang until the test run's time-out.
class ShownDialogGuard : public wxTimer {
public:
    void Watch(wxDialog* shown)
    {
        dialog = shown;
        ended = false;
        StartOnce(kSeconds * 1000);
    }
    void Forget(wxDialog* closed)
    {
        if (closed != dialog)
            return;
        Stop();
        dialog = nullptr;
    }
    void Notify() override
    {
        if (!dialog)
            return;
        const std::string title(dialog->GetTitle().utf8_str());
        if (ended) {
            std::fprintf(stderr, "the dialog \"%s\" could not be ended: giving up\n",
                         title.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        ADD_FAILURE() << "the dialog \"" << title << "\" was still open " << kSeconds
                      << " s after it was let show";
        ended = true;
        StartOnce(5000);
        dialog->EndModal(wxID_ABORT);
    }

private:
    static constexpr int kSeconds = 60;
    wxDialog* dialog = nullptr;
    bool ended = false;
};

struct State {
    std::deque<Queued> answers;
    std::vector<AskedDialog> asked;
    std::vector<wxString> problems;
    bool cancelNextProgress = false;
    wxDialog* building = nullptr; // a generic box let through to build itself
    wxDialog* letShow = nullptr;  // a dialog let show, until it ends
    ShownDialogGuard shownGuard;
};

State& TheState()
{
    static State state;
    return state;
}

AskedDialog Describe(wxDialog* dialog)
{
    AskedDialog asked;
    asked.caption = dialog->GetTitle();
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*dialog).name(), nullptr, nullptr, &status);
    asked.className = status == 0 && name ? name : typeid(*dialog).name();
    std::free(name);
    asked.parent = dialog->GetParent();
    asked.hadParent = asked.parent != nullptr;
    asked.rect = dialog->GetScreenRect();
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        asked.caption = box->GetCaption();
        asked.message = box->GetMessage();
    }
    return asked;
}

class RecordingDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        // A native file dialog asks again from the dialog it is built on:
        // one let show goes on showing.
        if (dialog == TheState().letShow)
            return wxID_NONE;
        // A generic message box builds its contents (and takes its place)
        // only after this first call; let it through once, then record and
        // answer it on the call that follows, from its show.
        if (dynamic_cast<wxGenericMessageDialog*>(dialog) && dialog != TheState().building) {
            TheState().building = dialog;
            return wxID_NONE;
        }
        TheState().building = nullptr;
        TheState().asked.push_back(Describe(dialog));

        int id = wxID_OK;
        if (!TheState().answers.empty()) {
            Queued next = TheState().answers.front();
            TheState().answers.pop_front();
            if (next.whileShown) {
                LetShow(dialog, next.whileShown);
                return wxID_NONE;
            }
            id = next.answer(*dialog);
        }
        // wxID_NONE would let the dialog really show and block the test.
        return id == wxID_NONE ? wxID_CANCEL : id;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == TheState().letShow)
            TheState().letShow = nullptr;
        TheState().shownGuard.Forget(dialog);
    }

private:
    // The dialog shows (on a desktop only once the window manager has
    // mapped it); then its modal loop runs whileShown.
    static void LetShow(wxDialog* dialog, std::function<void(wxDialog&)> whileShown)
    {
        TheState().shownGuard.Watch(dialog);
        TheState().letShow = dialog;
        auto started = std::make_shared<bool>(false);
        dialog->Bind(wxEVT_SHOW, [dialog, whileShown, started](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown() || *started)
                return;
            *started = true;
            dialog->CallAfter([dialog, whileShown] { whileShown(*dialog); });
        });
    }
};

// Progress dialogs are not modal in the hook's sense: they are seen when they
// show. A cancel is the event their Cancel button sends, handled at once, so
// the next Update of the work reports it.
class ProgressWatcher : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        auto* dialog = dynamic_cast<wxGenericProgressDialog*>(event.GetEventObject());
        if (!dialog)
            return Event_Skip;
        TheState().asked.push_back(Describe(dialog));
        if (TheState().cancelNextProgress) {
            TheState().cancelNextProgress = false;
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            cancel.SetEventObject(dialog->FindWindow(wxID_CANCEL));
            dialog->GetEventHandler()->ProcessEvent(cancel);
        }
        return Event_Skip;
    }
};

class RecordingLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Warning)
            TheState().problems.push_back(text);
        std::fprintf(stderr, "[wx log %lu] %s\n", static_cast<unsigned long>(level),
                     static_cast<const char*>(text.utf8_str()));
    }
};

} // namespace

void CancelNextProgress() { TheState().cancelNextProgress = true; }

void AnswerNext(int id)
{
    TheState().answers.push_back({[id](wxDialog&) { return id; }, {}});
}

void AnswerNext(DialogAnswer answer) { TheState().answers.push_back({std::move(answer), {}}); }

void ShowNext(std::function<void(wxDialog&)> whileShown)
{
    TheState().answers.push_back({{}, std::move(whileShown)});
}

const std::vector<AskedDialog>& AskedDialogs() { return TheState().asked; }

void ClearAsked()
{
    TheState().asked.clear();
    TheState().answers.clear();
    TheState().cancelNextProgress = false;
}

const std::vector<wxString>& LoggedProblems() { return TheState().problems; }

void ClearLog()
{
    wxLog::FlushActive();
    TheState().problems.clear();
}

void RunPendingEvents()
{
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessIdle();
    }
    wxLog::FlushActive();
}

bool ShowsWhole(const wxControl& control, const wxString& text, wxString* why)
{
    const int width = control.GetSize().x;
    const int textWidth = control.GetTextExtent(text).x;
    const int needed = control.GetSizeFromText(text).x;
    *why = wxString::Format("\"%s\" is %d pixels wide in the control's font, which needs %d; "
                            "the control is %d",
                            text, textWidth, needed, width);
    return width > textWidth && width >= needed;
}

wxString TestHome() { return wxString::FromUTF8(testprocess::TheHome().path.c_str()); }

} // namespace guitest

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // listing needs no display
    // Death tests re-run this binary, which starts its own display client.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testprocess::UsePrivateHome();

    if (!wxApp::GetInitializerFunction())
        wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start wx: is there an X server (run under xvfb-run)?\n");
        return 1;
    }
    wxSetAssertHandler(testprocess::FailOnWxAssert);
    testprocess::KeepSigpipeDefault();
    guitest::RecordingDialogHook hook;
    hook.Register();
    guitest::ProgressWatcher progressWatcher;
    wxEvtHandler::AddFilter(&progressWatcher);
    delete wxLog::SetActiveTarget(new guitest::RecordingLog);

    int result = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        result = RUN_ALL_TESTS();
    }
    // The program's windows and documents live until the process ends, as in
    // the program itself; end here without tearing them down.
    testprocess::RemovePrivateHome();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
