// The view's printing commands: print, print preview and print setup, all
// from the program's printer settings, which each command carries on.
#include "ChartView.h"

#include <wx/cmndata.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartPrintout.h"

namespace {

// The program's printer settings; a view without the program keeps its own.
wxPrintData& ProgramPrintData()
{
    AppShell* app = TheAppShell();
    if (app && app->printData)
        return *app->printData;
    static wxPrintData own;
    return own;
}

} // namespace

void WXTervaloView::OnPrint(wxCommandEvent&)
{
    if (!canvas)
        return;
    wxPrintDialogData dialogData(ProgramPrintData());
    wxPrinter printer(&dialogData);
    MyPrintout printout("X", canvas);
    if (!printer.Print(canvas, &printout, true)) {
        if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
            wxMessageBox("There was a problem printing.\nPerhaps your current printer is not set "
                         "correctly?",
                         "Printing", wxOK);
        else
            wxMessageBox("You canceled printing", "Printing", wxOK);
        return;
    }
    ProgramPrintData() = printer.GetPrintDialogData().GetPrintData();
}

void WXTervaloView::OnPrintPreview(wxCommandEvent&)
{
    if (!canvas)
        return;
    wxPrintDialogData dialogData(ProgramPrintData());
    // The preview draws its first page while it is made; each page sets the
    // switch itself, and it is clear again on every way out of here.
    PrintingSwitch switchedOn(*this);
    auto* preview =
        new wxPrintPreview(new MyPrintout("X", canvas), new MyPrintout("X", canvas), &dialogData);
    if (!preview->IsOk()) {
        delete preview;
        wxMessageBox("There was a problem previewing.\nPerhaps your current printer is not set "
                     "correctly?",
                     "Previewing", wxOK);
        return;
    }
    AppShell* app = TheAppShell();
    auto* frame = new wxPreviewFrame(preview, app ? app->MainFrameWindow() : nullptr,
                                     "Isovane Print Preview", wxPoint(100, 100), wxSize(600, 650));
    frame->Centre(wxBOTH);
    frame->Initialize();
    frame->Show();
}

void WXTervaloView::OnPrintSetup(wxCommandEvent&)
{
    wxPrintDialogData dialogData(ProgramPrintData());
    wxPrintDialog dialog(canvas, &dialogData);
    dialog.ShowModal();
    // Taken over whatever the answer, as the settings dialog always did.
    ProgramPrintData() = dialog.GetPrintDialogData().GetPrintData();
}

wxPrintout* WXTervaloView::OnCreatePrintout()
{
    // A printout that sets the printing switch only while it draws a page,
    // so the screen never stays fitted to a page.
    return canvas ? new MyPrintout("X", canvas) : nullptr;
}
