// The one way the libraries tell the user something. The core libraries
// (GRIB, mail, navigation) have no windows: they hand each notice to a sink
// that the program implements (message boxes, the chart window's status
// bar) and that tests replace with one that records.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>

struct Notice {
    enum class Kind {
        Box,    // a message box the user closes
        Status, // a line in the status bar, no box
    };
    // Why the user is told, for notices that callers and tests single out.
    enum class Reason {
        None,
        UploadFailed, // the hourly AIS upload went wrong
    };
    Kind kind = Kind::Box;
    wxString text;
    wxString caption; // of a box
    long style = 0;   // of a box: wxOK, wxICON_ERROR, wxCENTRE ... as for wxMessageBox
    Reason reason = Reason::None;
};

// A message box with its caption and style.
inline Notice BoxNotice(const wxString& text, const wxString& caption, long style)
{
    return {Notice::Kind::Box, text, caption, style};
}
// The plain box most notices use: caption "Message", an OK button, centred.
inline Notice MessageNotice(const wxString& text)
{
    return BoxNotice(text, "Message", wxOK | wxCENTRE);
}
// A line in the status bar.
inline Notice StatusNotice(const wxString& text, Notice::Reason reason = Notice::Reason::None)
{
    return {Notice::Kind::Status, text, wxString(), 0, reason};
}

class NoticeSink {
public:
    virtual ~NoticeSink() = default;
    virtual void Tell(const Notice& notice) = 0;
};

// Installs the program's sink (null: none) and returns the one it replaces.
NoticeSink* SetNoticeSink(NoticeSink* sink);

// Gives the notice to sink when one is given, else to the program's sink;
// with neither, its text goes to standard error.
void TellUser(const Notice& notice, NoticeSink* sink = nullptr);
