#include "ProgramNotices.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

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
