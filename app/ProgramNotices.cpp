#include "ProgramNotices.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <cstdio>

namespace {

// The chart window in front: the window of the document manager's current
// view; between the close of that window and the activation of another, the
// newest chart window; null before the first chart window is made.
wxFrame* FrontChartWindow()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    wxView* view = manager->GetCurrentView();
    if (!view && !manager->GetDocumentsVector().empty())
        view = manager->GetDocumentsVector().back()->GetFirstView();
    return view ? wxDynamicCast(view->GetFrame(), wxFrame) : nullptr;
}

} // namespace

void ProgramNotices::Tell(const Notice& notice)
{
    wxFrame* frame = FrontChartWindow();
    if (notice.kind == Notice::Kind::Status) {
        // The first field of the status bar.
        if (frame && frame->GetStatusBar())
            frame->SetStatusText(notice.text, 0);
        return;
    }
    // A box belongs to the chart window in front: owned by it, the window
    // manager keeps the box above it, and the generic box stands in the
    // middle of it (a native one is placed by the window manager).
    wxGenericMessageDialog box(frame, notice.text, notice.caption, notice.style | wxCENTRE);
    box.ShowModal();
}

ProgramLog::~ProgramLog()
{
    // Whatever was never shown still reaches someone.
    for (const wxString& text : texts)
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}

void ProgramLog::DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&)
{
    if (level <= wxLOG_Message) {
        texts.Add(text);
        worst = std::min(worst, level);
    } else if (level == wxLOG_Status) {
        TellUser(StatusNotice(text));
    } else {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    }
}

void ProgramLog::Flush()
{
    wxLog::Flush();
    // A box of this log lets events run, and so flushes again: what is
    // logged meanwhile waits for the box to close.
    if (showing)
        return;
    showing = true;
    while (!texts.empty()) {
        const wxString text = wxJoin(texts, '\n', '\0');
        const long icon = worst <= wxLOG_Error     ? wxICON_ERROR
                          : worst == wxLOG_Warning ? wxICON_WARNING
                                                   : wxICON_INFORMATION;
        texts.clear();
        worst = wxLOG_Max;
        TellUser(BoxNotice(text, "Message", wxOK | wxCENTRE | icon));
    }
    showing = false;
}

wxLog* ProgramTraits::CreateLogTarget() { return new ProgramLog; }
