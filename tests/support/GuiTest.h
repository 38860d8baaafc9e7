#pragma once
// Shared harness of the GUI tests. A GUI test (isovane_add_test with GUI)
// links test_support, which brings its own main, and runs under an X server
// (xvfb-run).
//
// What the harness does once per process:
//  - gives the process a private, empty HOME (and XDG folders), so no test
//    reads or writes the user's real settings; $ISOVANE_TEST_HOME is kept when
//    set, so a death-test child shares its parent's HOME;
//  - starts wx with the program's application class when the test links it
//    (any use of wxGetApp()), else with a plain wxApp; OnInit is NOT called;
//  - answers every modal dialog and message box without showing it and
//    records what was asked (AskedDialogs), so a test never blocks; a test
//    can let one dialog really show instead (ShowNext);
//  - records every progress dialog shown (also in AskedDialogs), and
//    cancels one when asked to (CancelNextProgress);
//  - turns every wx assertion into a test failure;
//  - keeps SIGPIPE at its default action;
//  - records every logged error and warning (LoggedProblems) instead of
//    showing it in a box.
#include <wx/control.h>
#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

namespace guitest {

struct AskedDialog {
    wxString caption;   // the dialog's title or the message box's caption
    wxString message;   // the message box's text; empty for other dialogs
    wxString className; // the dialog's C++ class, e.g. "wxMessageDialog", "TZDlg"
    bool hadParent = false;
    wxWindow* parent = nullptr; // the window the dialog belongs to, if any
    wxRect rect;                // where the dialog stands on the screen (empty when not known)
};

// How to answer the next dialog: return the id that ShowModal should return.
// The dialog is fully built, so an answer can set its controls and call
// TransferDataFromWindow() like an OK press would.
using DialogAnswer = std::function<int(wxDialog&)>;

// Queue the answer for the next dialog (first in, first out). Without a
// queued answer a dialog is answered with wxID_OK.
void AnswerNext(int id);
void AnswerNext(DialogAnswer answer);

// Lets the next dialog really show, modal and on the screen, in place of an
// answer. `whileShown` runs inside its modal loop once the dialog is shown
// and acts on it as a user would (keys through the X server, its close box)
// or ends it. A dialog still open 60 s later is ended with wxID_ABORT, and
// the test fails.
void ShowNext(std::function<void(wxDialog&)> whileShown);

// The next progress dialog shown is cancelled at once, as by its Cancel
// button.
void CancelNextProgress();

const std::vector<AskedDialog>& AskedDialogs();
// Forgets what was asked and any answers still queued.
void ClearAsked();

// Errors and warnings logged through wxLog since the last ClearLog().
const std::vector<wxString>& LoggedProblems();
void ClearLog();

// Runs what is waiting: pending events, idle processing (update events,
// windows waiting for deletion).
void RunPendingEvents();

// Whether a shown control is wide enough to show `text` whole in its own
// font: as wide as the toolkit says the control needs for that text (its
// frame, padding and, for a choice, its arrow), and wider than the text
// itself. When not, *why says by how much.
bool ShowsWhole(const wxControl& control, const wxString& text, wxString* why);

// The private HOME of this test process (no trailing slash).
wxString TestHome();

} // namespace guitest
