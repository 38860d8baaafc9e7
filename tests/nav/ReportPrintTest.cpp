// The fleet report dialog and its printout under the X server: the printout
// run through the framework's PostScript printer into a file.
#include "CommandIds.h"
#include "GuiTest.h"
#include "ReportDialog.h"
#include "ReportPrintout.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/ffile.h>
#include <wx/generic/printps.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

int Occurrences(const wxString& text, const wxString& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != wxString::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A print run of the printout into a PostScript file; the file's text. The
// framework's PostScript printer leaves copies to the printer, which asks
// the printout for its pages again: a second run on the same printout shows
// what a second copy gets.
wxString PrintToFile(MyPrintoutx& printout)
{
    const wxString path = guitest::TestHome() + "/report.ps";
    if (wxFileExists(path))
        wxRemoveFile(path);
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A4);
    wxPrintDialogData settings(data);
    // All pages, as the print dialog offers them (cut to the printout's last).
    settings.SetFromPage(1);
    settings.SetToPage(9999);
    wxPostScriptPrinter printer(&settings);
    EXPECT_TRUE(printer.Print(nullptr, &printout, false));
    wxString text;
    wxFFile file(path, "rb");
    EXPECT_TRUE(file.IsOpened());
    file.ReadAll(&text, wxConvISO8859_1);
    return text;
}

// The PostScript text without the time it was made at ("%%CreationDate:",
// to the second), so that two runs compare by what they print.
wxString WithoutCreationDate(wxString ps)
{
    const size_t at = ps.find("%%CreationDate:");
    if (at != wxString::npos)
        ps.erase(at, ps.find('\n', at) - at);
    return ps;
}

TEST(ReportPrintout, EveryCopyPrintsTheWholeTextOnAsManyPagesAsItNeeds)
{
    wxString text = "IDENT\tTIME\r\n";
    for (int i = 1; i <= 130; ++i)
        text += wxString::Format("row %03d\r\n", i);
    MyPrintoutx printout("Vessel Tracking report", text);
    const wxString first = PrintToFile(printout);

    // The lines a page holds, on the page of this run: from y = 120 in steps
    // of 17 while above the page's height less 100, in screen pixels.
    int width = 0, height = 0, screenX = 0, screenY = 0, printerX = 0, printerY = 0;
    printout.GetPageSizePixels(&width, &height);
    printout.GetPPIScreen(&screenX, &screenY);
    printout.GetPPIPrinter(&printerX, &printerY);
    ASSERT_GT(printerX, 0);
    const double pageHeight = height * static_cast<double>(screenX) / printerX;
    int perPage = 0;
    for (int y = 120; y < pageHeight - 100; y += 17)
        ++perPage;
    const int pages = (131 + perPage - 1) / perPage;
    ASSERT_GE(pages, 3) << "the text must need more than two pages";

    EXPECT_EQ(Occurrences(first, "%%Page:"), pages);
    EXPECT_EQ(Occurrences(first, "(PAGE " + wxString::Format("%d", pages) + ")"), 1);
    EXPECT_EQ(Occurrences(first, "(Vessel Tracking report)"), pages);
    // Every line, the TAB as four blanks.
    EXPECT_EQ(Occurrences(first, "(IDENT    TIME)"), 1);
    for (int i = 1; i <= 130; ++i)
        EXPECT_EQ(Occurrences(first, wxString::Format("(row %03d)", i)), 1) << i;

    // The second copy is the first again, whenever it is printed.
    EXPECT_EQ(WithoutCreationDate(PrintToFile(printout)), WithoutCreationDate(first));
}

TEST(ReportPrintout, LineEndsOfEveryFormAndAnEmptyReport)
{
    // LF-only lines print one to a line, not as one long line.
    MyPrintoutx lf("Vessel Tracking report", "first\nsecond\n");
    const wxString ps = PrintToFile(lf);
    EXPECT_EQ(Occurrences(ps, "(first)"), 1);
    EXPECT_EQ(Occurrences(ps, "(second)"), 1);
    EXPECT_EQ(Occurrences(ps, "%%Page:"), 1);

    // An empty report prints its title page.
    MyPrintoutx empty("Vessel Tracking report", "");
    EXPECT_EQ(Occurrences(PrintToFile(empty), "%%Page:"), 1);
}

TEST(ReportDialog, ShowsTheReportInAFixedPitchBox)
{
    CReport report(nullptr, wxID_ANY, "Vessel Tracking report", wxPoint(40, 40), wxSize(20, 40),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    EXPECT_EQ(report.GetName(), "dialog");
    report.text = "1|SV ALPHA |1230|12 34 S 123 45 W|090|5.5\r\n";
    ASSERT_TRUE(report.TransferDataToWindow());
    wxTextCtrl* box = report.GetTextctrl();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetId(), ID_REPORT_TEXT);
    EXPECT_TRUE(box->GetValue().StartsWith("1|SV ALPHA |1230|12 34 S 123 45 W|090|5.5"));
    EXPECT_TRUE(box->IsMultiLine());
    EXPECT_TRUE(box->GetFont().IsFixedWidth());
    EXPECT_EQ(box->GetFont().GetPointSize(), 8);
    EXPECT_GE(box->GetSize().x, 800);

    auto* print = wxDynamicCast(report.FindWindow(ID_REPORT_PRINT), wxButton);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetLabel(), "&Print");
    EXPECT_NE(wxDynamicCast(report.FindWindow(wxID_OK), wxButton), nullptr);
    EXPECT_NE(wxDynamicCast(report.FindWindow(ID_REPORT_LABEL), wxStaticText), nullptr);

    // What the user typed is taken back; printing uses the text it opened with.
    box->SetValue("changed");
    ASSERT_TRUE(report.TransferDataFromWindow());
    EXPECT_EQ(report.text, "changed");

    // "&Print" asks through the print dialog, on the report.
    guitest::ClearAsked();
    guitest::AnswerNext(wxID_CANCEL);
    wxCommandEvent click(wxEVT_BUTTON, ID_REPORT_PRINT);
    report.ProcessWindowEvent(click);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Print");
    EXPECT_EQ(guitest::AskedDialogs()[0].parent, &report);
}

} // namespace
