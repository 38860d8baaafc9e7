#include "ProgramNotices.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

void ProgramNotices::Tell(const Notice& notice)
{
    if (notice.kind == Notice::Kind::Status) {
        // The first field of the status bar of the current view's window.
        wxDocManager* manager = wxDocManager::GetDocumentManager();
        wxView* view = manager ? manager->GetCurrentView() : nullptr;
        wxFrame* frame = view ? wxDynamicCast(view->GetFrame(), wxFrame) : nullptr;
        if (frame && frame->GetStatusBar())
            frame->SetStatusText(notice.text, 0);
        return;
    }
    wxMessageBox(notice.text, notice.caption, notice.style);
}
