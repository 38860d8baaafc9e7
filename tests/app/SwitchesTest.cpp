// The application's own commands: time-zone notice, restart switches, help,
// and a file handed over from the desktop.
#include "AppTestSupport.h"
#include "ChartFrame.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MainFrame.h"
#include "Settings.h"
#include "TimeZoneDialog.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>

using namespace apptest;

namespace {

// Looks the command up in the first chart window's menu bar and sends it through the menu that
// holds it, as a user's choice would. When the command is missing, the ASSERT fails the test and
// returns from this helper only, so nothing is sent.
void Choose(int id)
{
    wxMenuBar* bar = FrameOf(Documents()[0])->GetMenuBar();
    wxMenu* menu = nullptr;
    ASSERT_NE(bar->FindItem(id, &menu), nullptr) << id;
    menu->SendEvent(id);
}

// Lets the first chart window answer an update-UI event for the command. It reads as checked only
// when some handler both set a check state and set it to checked, so an unhandled event counts as
// unchecked.
bool CheckedInWindow(int id)
{
    wxUpdateUIEvent update(id);
    ChartFrame* frame = FrameOf(Documents()[0]);
    update.SetEventObject(frame);
    frame->HandleWindowEvent(update);
    return update.GetSetChecked() && update.GetChecked();
}

TEST(Switches, ResolutionIsStoredAndAnnounced)
{
    WXTervaloApp& app = StartedApp();
    const struct {
        int id;
        const char* value;
    } cases[] = {
        {ID_RES_LOW, "LOW"}, {ID_RES_LOW, "LOW"}, {ID_RES_HIGH, "HI"}, {ID_RES_MEDIUM, "STD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        guitest::ClearAsked();
        Choose(c.id);
        EXPECT_EQ(app.mapResolution, c.value);
        EXPECT_TRUE(SettingsText().Contains(wxString("RES=") + c.value + "\n")); // flushed at once
        // The asked list was cleared just before the choice, so this counts only the notice from
        // that choice.
        ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
        EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Resolution Changed");
        EXPECT_EQ(guitest::AskedDialogs()[0].message,
                  "Please restart program for changes to take effect");
        // After each choice, exactly one of the three resolution items reads as checked: the one
        // just chosen.
        EXPECT_EQ(CheckedInWindow(ID_RES_LOW), c.id == ID_RES_LOW);
        EXPECT_EQ(CheckedInWindow(ID_RES_MEDIUM), c.id == ID_RES_MEDIUM);
        EXPECT_EQ(CheckedInWindow(ID_RES_HIGH), c.id == ID_RES_HIGH);
    }
}

TEST(Switches, AisOfferTogglesBack)
{
    WXTervaloApp& app = StartedApp();
    guitest::ClearAsked();
    Choose(ID_USE_AIS);
    EXPECT_EQ(app.useAis, "FALSE");
    EXPECT_FALSE(CheckedInWindow(ID_USE_AIS));
    EXPECT_TRUE(SettingsText().Contains("USEAIS=FALSE\n"));
    Choose(ID_USE_AIS);
    EXPECT_EQ(app.useAis, "TRUE");
    EXPECT_TRUE(CheckedInWindow(ID_USE_AIS));
    // The list is cleared once, before the first toggle, so it holds one notice for each of the
    // two toggles.
    ASSERT_EQ(guitest::AskedDialogs().size(), 2u);
    EXPECT_EQ(guitest::AskedDialogs()[1].caption, "AIS Changed");
    // Any value but "TRUE" turns into "TRUE".
    app.useAis = "true";
    Choose(ID_USE_AIS);
    EXPECT_EQ(app.useAis, "TRUE");
}

TEST(Switches, TimeZoneNoticeKeepsTheBoxOnlyOnOk)
{
    WXTervaloApp& app = StartedApp();
    app.utcOffsetSeconds = -7200;
    app.config->Write("UTCCHeck", "FALSE");
    wxString shown;
    // OK with the box ticked: stored.
    guitest::AnswerNext([&](wxDialog& dialog) {
        auto& notice = dynamic_cast<TZDlg&>(dialog);
        // The values go into the controls first so the shown text can be read back. After the
        // tick, TransferDataFromWindow puts it into the dialog's variable before OK returns.
        notice.TransferDataToWindow();
        shown = notice.GetTzdisp()->GetValue();
        notice.GetTzcheck()->SetValue(true);
        notice.TransferDataFromWindow();
        return wxID_OK;
    });
    Choose(ID_UTC_OFFSET);
    // An offset of -7200 seconds is shown with the opposite sign, in hours: "Plus 2".
    EXPECT_EQ(shown, "Plus 2");
    EXPECT_TRUE(SettingsText().Contains("UTCCHeck=TRUE\n"));

    // Unticked, then closed with the close box: the stored value stays.
    guitest::AnswerNext([](wxDialog& dialog) {
        auto& notice = dynamic_cast<TZDlg&>(dialog);
        notice.TransferDataToWindow();
        // The box opens ticked because the TRUE stored in the first round is read back.
        EXPECT_TRUE(notice.GetTzcheck()->GetValue());
        notice.GetTzcheck()->SetValue(false);
        return wxID_CANCEL;
    });
    Choose(ID_UTC_OFFSET);
    EXPECT_EQ(app.config->Read("UTCCHeck", ""), "TRUE");
    EXPECT_EQ(guitest::AskedDialogs().back().caption, "Time Zone Display");
}

// On the screen, the offset field shows the offsets of real zones whole, in
// the font the window has.
TEST(Switches, TimeZoneNoticeShowsTheOffsetWhole)
{
    // The dialog is built directly rather than through the command, so each offset's text can be
    // set and checked on screen in turn.
    TZDlg notice(StartedApp().GetMainFrame(), wxID_ANY, "Time Zone Display");
    notice.Show();
    guitest::RunPendingEvents();
    // Chatham Islands, Kiribati, India, Marquesas, Baker Island.
    for (long long seconds : {-45900LL, -50400LL, -19800LL, 34200LL, 43200LL}) {
        notice.tzDisp = FormatTzText(seconds);
        notice.TransferDataToWindow();
        wxString why;
        EXPECT_TRUE(guitest::ShowsWhole(*notice.GetTzdisp(), notice.tzDisp, &why)) << why;
    }
    notice.Hide();
}

TEST(Switches, HelpWithoutABookRaisesNoError)
{
    StartedApp();
    guitest::ClearLog();
    Choose(ID_HELP_CONTENTS);
    guitest::RunPendingEvents();
    // gtest streams the message only when the expectation fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(guitest::LoggedProblems().empty()) << guitest::LoggedProblems().front();
}

TEST(Switches, HelpShowsTheBookTheBuildMade)
{
    WXTervaloApp& app = StartedApp();
    wxHtmlHelpController* help = app.GetMainFrame()->GetAdvancedHtmlHelpController();
    // The book comes from the build's resources and is added without a wait message.
    ASSERT_TRUE(help->AddBook(wxFileName(ISOVANE_BUILD_RESOURCES "/wxtervalo.htb"), false));
    Choose(ID_HELP_CONTENTS);
    guitest::RunPendingEvents();
    wxHtmlHelpWindow* window = help->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(wxGetTopLevelParent(window)->IsShown());
    // The contents list the program's own pages, and the first is open.
    const wxHtmlHelpDataItems& contents = window->GetData()->GetContentsArray();
    ASSERT_GE(contents.size(), 5u);
    wxArrayString names;
    for (size_t i = 0; i < contents.size(); ++i)
        names.Add(contents[i].name);
    EXPECT_NE(names.Index("Coastlines, depths and 3D views"), wxNOT_FOUND);
    EXPECT_EQ(window->GetHtmlWindow()->GetOpenedPageTitle(), "Isovane");
    // Closing the help frame and running events keeps its window from outlasting this test.
    wxGetTopLevelParent(window)->Close(true);
    guitest::RunPendingEvents();
}

TEST(DesktopOpen, OpensANewChartWindowThatTakesTheFile)
{
    WXTervaloApp& app = StartedApp();
    const size_t before = Documents().size();
    // The file does not exist. A new chart window is still expected, and the emptied pendingFile
    // shows that its view took the path.
    app.MacOpenFile("/data/missing.grb");
    guitest::RunPendingEvents();
    ASSERT_EQ(Documents().size(), before + 1);
    EXPECT_TRUE(app.pendingFile.empty()); // taken by the new view
    // Closing the new chart gives later tests in this process the window count they started with.
    CloseChart(Documents().back());
}

} // namespace
