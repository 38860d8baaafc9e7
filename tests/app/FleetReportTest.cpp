// Fleet report files in a real chart window: command 10060 with its file
// dialog, a dropped or named ".trk" file, files that give nothing, and the
// report dialog of command 10061.
#include "AppTestSupport.h"
#include "ChartCanvas.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "ReportDialog.h"
#include "SparseFile.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>

using namespace apptest;

namespace {

const wxString kFleet = ISOVANE_FIXTURES_DIR "/nav/fleet_lfcr.trk"; // 6 reports

class FleetReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartedApp();
        doc = NewChart();
        ASSERT_NE(doc, nullptr);
        guitest::ClearAsked();
    }
    void TearDown() override
    {
        if (doc)
            CloseChart(doc);
    }
    void Command(int id) { SendCommand(doc, id); }
    bool Enabled(int id) { return CommandEnabled(doc, id); }
    bool Checked(int id) { return CommandChecked(doc, id); }

    WXTervaloDoc* doc = nullptr;
};

TEST_F(FleetReportTest, CommandAsksForATrackFileAndTogglesTheFleet)
{
    EXPECT_FALSE(Checked(ID_YOTREPS));
    EXPECT_FALSE(Enabled(ID_YOT_SUMMARY));

    // The file dialog (answered here without being shown, so it names no
    // file: the reading is the path's own, below).
    wxString message, wildcard;
    guitest::AnswerNext([&](wxDialog& dialog) {
        if (auto* files = dynamic_cast<wxFileDialog*>(&dialog)) {
            message = files->GetMessage();
            wildcard = files->GetWildcard();
        }
        return wxID_CANCEL;
    });
    Command(ID_YOTREPS);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(message, "Open a Track File");
    EXPECT_EQ(guitest::AskedDialogs()[0].className, "wxFileDialog");
    EXPECT_EQ(guitest::AskedDialogs()[0].parent, FrameOf(doc));
    EXPECT_EQ(wildcard, "Track files (*.trk) |*.trk|All Files (*.*)|*.*||");
    EXPECT_FALSE(doc->showYotreps); // cancelled

    ASSERT_TRUE(doc->OpenYotreps(kFleet));
    EXPECT_TRUE(doc->showYotreps);
    EXPECT_EQ(doc->yotreps.count, 6);
    EXPECT_EQ(doc->yotreps.names[1], "KIWI     ");
    EXPECT_TRUE(Checked(ID_YOTREPS));
    EXPECT_TRUE(Enabled(ID_YOT_SUMMARY));

    // While shown, the command hides the fleet and asks nothing; the
    // reports stay.
    guitest::ClearAsked();
    Command(ID_YOTREPS);
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    EXPECT_FALSE(doc->showYotreps);
    EXPECT_EQ(doc->yotreps.count, 6);
    EXPECT_FALSE(Enabled(ID_YOT_SUMMARY));
}

TEST_F(FleetReportTest, FilesThatGiveNothing)
{
    ASSERT_TRUE(doc->OpenYotreps(kFleet));
    Command(ID_YOTREPS); // hidden again
    const wxString folder = guitest::TestHome();

    // A missing file shows the reports already held, without a word.
    EXPECT_TRUE(doc->OpenYotreps(folder + "/no such file.trk"));
    EXPECT_TRUE(doc->showYotreps);
    EXPECT_EQ(doc->yotreps.count, 6);
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    Command(ID_YOTREPS);

    // An empty file changes nothing.
    const wxString empty = folder + "/empty.trk";
    wxFFile(empty, "wb").Close();
    EXPECT_FALSE(doc->OpenYotreps(empty));
    EXPECT_FALSE(doc->showYotreps);
    EXPECT_TRUE(guitest::AskedDialogs().empty());

    // A file far larger than any report table is refused with a message,
    // before anything is read.
    const wxString huge = folder + "/huge%s.trk";
    ASSERT_TRUE(WriteSparseFile(huge.ToStdString(), 64 << 20, {}));
    EXPECT_FALSE(doc->OpenYotreps(huge));
    EXPECT_FALSE(doc->showYotreps);
    EXPECT_EQ(doc->yotreps.count, 6);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Bad Data");
    EXPECT_TRUE(guitest::AskedDialogs()[0].message.Contains(huge)); // the name as it stands
    wxRemoveFile(huge);
}

TEST_F(FleetReportTest, SummaryShowsTheTextOfTheLastFile)
{
    ASSERT_TRUE(doc->OpenYotreps(kFleet));
    wxString shown, held;
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto* report = dynamic_cast<CReport*>(&dialog);
        EXPECT_NE(report, nullptr);
        if (report) {
            held = report->text;
            report->TransferDataToWindow(); // as showing it does
            shown = report->GetTextctrl()->GetValue();
        }
        return wxID_OK;
    });
    Command(ID_YOT_SUMMARY);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Vessel Tracking report");
    EXPECT_EQ(guitest::AskedDialogs()[0].parent, FrameOf(doc));
    EXPECT_EQ(held, doc->yotreps.text);
    // The file as it is written: its header lines, the blank line between
    // two rows and its line ends (LF CR).
    wxString file;
    ASSERT_TRUE(wxFFile(kFleet, "rb").ReadAll(&file, wxConvISO8859_1));
    EXPECT_EQ(shown.ToStdString(), file.ToStdString());
}

TEST_F(FleetReportTest, DroppedOrNamedTrackFileIsReadAsReports)
{
    WXTervaloView* view = ViewOf(doc);
    WXTervaloView::dropDelayMs = 0;
    auto* files = new wxString[1]{kFleet}; // the event deletes them
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
    view->canvas->GetEventHandler()->ProcessEvent(drop);
    EXPECT_TRUE(doc->showYotreps);
    EXPECT_EQ(doc->yotreps.count, 6);
    EXPECT_FALSE(doc->loaded); // not taken for a GRIB file

    WXTervaloApp& app = StartedApp();
    const size_t before = Documents().size();
    app.MacOpenFile(kFleet);
    guitest::RunPendingEvents();
    ASSERT_EQ(Documents().size(), before + 1);
    WXTervaloDoc* named = Documents().back();
    EXPECT_TRUE(named->showYotreps);
    EXPECT_EQ(named->yotreps.count, 6);
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    CloseChart(named);
}

} // namespace
