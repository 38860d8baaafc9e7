// Printing a chart window: a page printed to a PostScript file, the page's fit
// on a memory DC, and a preview that outlives its chart window.
#include "../app/AppTestSupport.h"
#include "ChartCanvas.h"
#include "ChartPaint.h"
#include "ChartPrintout.h"
#include "ChartView.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/cmndata.h>
#include <wx/ffile.h>
#include <wx/generic/printps.h>
#include <wx/print.h>

using namespace apptest;
using namespace charttest;

namespace {

class ChartPrintoutTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(view->canvas, nullptr);
    }
    void TearDown() override
    {
        ChartWindowTest::TearDown();
        ExpectNoDialogAsked();
    }
};

TEST_F(ChartPrintoutTest, PrintsOnePageToAPostScriptFile)
{
    const wxString path = guitest::TestHome() + "/chart.ps";
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPrintDialogData dialogData(data);
    // Any range asked for: the printout's page information keeps it to one.
    dialogData.SetFromPage(1);
    dialogData.SetToPage(9);
    wxPostScriptPrinter printer(&dialogData);
    MyPrintout printout("X", view->canvas);
    EXPECT_EQ(printout.GetTitle(), "Printout");
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
    ASSERT_TRUE(printer.Print(nullptr, &printout, false));
    EXPECT_FALSE(view->printing);
    // Only the framework's progress of the printing was shown.
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Printout");
    guitest::ClearAsked();

    wxString text;
    ASSERT_TRUE(wxFFile(path, "r").ReadAll(&text));
    int pages = 0;
    for (size_t at = text.find("%%Page:"); at != wxString::npos; at = text.find("%%Page:", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1);
}

// The own vessel's cross reaches 30 chart pixels each way from the page's
// middle; half its width and half its height on the page.
wxSize CrossArms(const wxImage& page)
{
    const int cx = page.GetWidth() / 2, cy = page.GetHeight() / 2;
    auto inked = [&](int x, int y) { return page.GetBlue(x, y) > 128 && page.GetRed(x, y) < 128; };
    int right = 0, up = 0;
    while (inked(cx + right + 1, cy))
        ++right;
    while (inked(cx, cy - up - 1))
        ++up;
    return wxSize(right, up);
}

TEST_F(ChartPrintoutTest, PageKeepsOneScaleOnBothAxes)
{
    struct Case {
        int width, height;
        double scale; // device pixels per chart pixel
    };
    // Landscape: 1280 chart pixels across; portrait: 1024 down.
    for (const Case& c : {Case{2000, 1414, 2000 / 1280.0}, Case{1414, 2000, 2000 / 1024.0}}) {
        wxBitmap page(c.width, c.height, 24);
        wxMemoryDC dc(page);
        MyPrintout printout("X", view->canvas);
        printout.SetDC(&dc);
        ASSERT_TRUE(printout.OnPrintPage(1));
        EXPECT_FALSE(view->printing);
        double sx = 0, sy = 0;
        dc.GetUserScale(&sx, &sy);
        EXPECT_DOUBLE_EQ(sx, c.scale);
        EXPECT_DOUBLE_EQ(sy, c.scale);
        dc.SelectObject(wxNullBitmap);
        const wxSize arms = CrossArms(page.ConvertToImage());
        EXPECT_NEAR(arms.x, 30 * c.scale, 2) << c.width;
        EXPECT_NEAR(arms.y, 30 * c.scale, 2) << c.width;
    }
    MyPrintout noDc("X", view->canvas);
    EXPECT_FALSE(noDc.OnPrintPage(1));
    int minPage, maxPage, from, to;
    noDc.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage + maxPage + from + to, 4);
}

wxPreviewFrame* FindPreview()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(w, wxPreviewFrame))
            if (!frame->IsBeingDeleted())
                return frame;
    return nullptr;
}

TEST_F(ChartPrintoutTest, PreviewOutlivesItsChartWindow)
{
    wxCommandEvent event;
    view->OnPrintPreview(event);
    guitest::RunPendingEvents();
    ASSERT_TRUE(guitest::AskedDialogs().empty()) << guitest::AskedDialogs().front().message;
    EXPECT_FALSE(view->printing);
    wxPreviewFrame* frame = FindPreview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Isovane Print Preview");
    wxPrintPreviewBase* preview = frame->GetControlBar()->GetPrintPreview();
    auto* printout = dynamic_cast<MyPrintout*>(preview->GetPrintout());
    ASSERT_NE(printout, nullptr);
    EXPECT_EQ(printout->canvas.get(), view->canvas);

    CloseChart(doc);
    doc = nullptr;
    // The closed window's canvas is out of reach: the page is not drawn, and
    // redrawing the preview at another zoom does not touch it.
    EXPECT_EQ(printout->canvas.get(), nullptr);
    EXPECT_FALSE(printout->OnPrintPage(1));
    preview->SetZoom(preview->GetZoom() == 50 ? 70 : 50);
    frame->Refresh();
    frame->Update();
    guitest::RunPendingEvents();
    frame->Close(true);
    guitest::RunPendingEvents();
}

} // namespace
