#pragma once
// The program's notice sink: what the libraries have to tell the user comes
// as a message box over the chart window in front, or as a line in its
// status bar. What the toolkit and the libraries log goes the same way.
#include "NoticeSink.h"

#include <wx/apptrait.h>
#include <wx/arrstr.h>
#include <wx/log.h>

class ProgramNotices : public NoticeSink {
public:
    void Tell(const Notice& notice) override;
};

// The program's log target. Errors, warnings and messages logged since the
// last flush (the framework flushes at idle) are shown together as one
// plain box through the notice sink, never in the framework's log window,
// whose list of details could be brought to a failed assertion from the
// keyboard. Status texts go to the status bar; debugging texts to standard
// error.
class ProgramLog : public wxLog {
public:
    ~ProgramLog() override;
    void Flush() override;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override;

private:
    wxArrayString texts;          // waiting for the next flush
    wxLogLevel worst = wxLOG_Max; // the most serious level among them
    bool showing = false;         // a box of this log is up
};

// The framework's services as the program wants them: its own log target
// (ProgramLog) wherever no other has been set.
class ProgramTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override;
};
