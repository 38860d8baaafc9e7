// Speed and course entered by hand: the dialog and the document's command
// "Enter Speed and Course" in the running program. The harness answers the
// dialog as a user would (typing into its boxes, then OK or Cancel).
#include "../app/AppTestSupport.h"
#include "CogSogDialog.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/textctrl.h>

using namespace apptest;

namespace {

TEST(CogSogDialog, LayoutAndTheNumbersItReads)
{
    CCogSog dialog(StartedApp().GetMainFrame(), wxID_ANY, "Enter Speed and Course");
    ASSERT_NE(nullptr, dialog.GetSpeed());
    ASSERT_NE(nullptr, dialog.GetCourse());
    EXPECT_EQ(ID_COG_SPEED, dialog.GetSpeed()->GetId());
    EXPECT_EQ(ID_COG_COURSE, dialog.GetCourse()->GetId());
    auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
    ASSERT_NE(nullptr, ok);
    ASSERT_NE(nullptr, cancel);
    EXPECT_EQ(ok, dialog.GetDefaultItem());
    EXPECT_EQ("&Cancel", cancel->GetLabel());
    EXPECT_TRUE(dialog.Validate());

    // Read as atof would in the C locale: the number a text begins with.
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"270.0", 270}, {" 12.5", 12.5}, {"-10", -10},
                          {"7.5kn", 7.5}, {"abc", 0},      {"", 0}};
    for (const Case& c : cases) {
        dialog.GetCourse()->SetValue(c.text);
        dialog.GetSpeed()->SetValue(c.text);
        ASSERT_TRUE(dialog.TransferDataFromWindow());
        EXPECT_EQ(c.value, dialog.course) << c.text;
        EXPECT_EQ(c.value, dialog.speed) << c.text;
    }
}

// On the screen, each box shows the longest value it is given whole, in the
// font the window has: the limits, and negative values, which are kept.
TEST(CogSogDialog, BoxesShowTheirValuesWhole)
{
    CCogSog dialog(StartedApp().GetMainFrame(), wxID_ANY, "Enter Speed and Course");
    dialog.Show();
    guitest::RunPendingEvents();
    struct Case {
        double speed, course;
    };
    for (const Case& c : {Case{650, 359}, Case{-650, -359}, Case{0, 0}}) {
        dialog.speed = c.speed;
        dialog.course = c.course;
        ASSERT_TRUE(dialog.TransferDataToWindow());
        for (wxTextCtrl* box : {dialog.GetSpeed(), dialog.GetCourse()}) {
            wxString why;
            EXPECT_TRUE(guitest::ShowsWhole(*box, box->GetValue(), &why)) << why;
        }
    }
    dialog.Hide();
}

class CogSogCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = &StartedApp();
        doc = Documents().front();
        guitest::ClearAsked();
    }

    void Command()
    {
        wxCommandEvent command(wxEVT_MENU, ID_COG_SOG);
        doc->ProcessEvent(command);
    }

    // Answers the dialog by typing these texts, then pressing `button`.
    static void Answer(const wxString& speed, const wxString& course, int button,
                       wxString* shownSpeed = nullptr, wxString* shownCourse = nullptr)
    {
        guitest::AnswerNext([=](wxDialog& dialog) {
            auto& entry = dynamic_cast<CCogSog&>(dialog);
            entry.TransferDataToWindow(); // as the dialog does when it shows
            if (shownSpeed)
                *shownSpeed = entry.GetSpeed()->GetValue();
            if (shownCourse)
                *shownCourse = entry.GetCourse()->GetValue();
            entry.GetSpeed()->SetValue(speed);
            entry.GetCourse()->SetValue(course);
            if (button == wxID_OK)
                entry.TransferDataFromWindow();
            return button;
        });
    }

    wxString Key(const wxString& key) const { return app->config->Read(key, "<missing>"); }

    WXTervaloApp* app = nullptr;
    WXTervaloDoc* doc = nullptr;
};

TEST_F(CogSogCommand, OkStoresTheLimitedValuesAndCancelChangesNothing)
{
    app->config->Write("Speed", "5");
    app->config->Write("Course", "270");

    // Opens with the stored values, one decimal; the limits apply on OK.
    wxString shownSpeed, shownCourse;
    Answer("651", "360", wxID_OK, &shownSpeed, &shownCourse);
    Command();
    ASSERT_EQ(1u, guitest::AskedDialogs().size());
    EXPECT_EQ("Enter Speed and Course", guitest::AskedDialogs()[0].caption);
    EXPECT_EQ(app->GetMainFrame(), guitest::AskedDialogs()[0].parent);
    EXPECT_EQ("5.0", shownSpeed);
    EXPECT_EQ("270.0", shownCourse);
    EXPECT_EQ(650, doc->speed);
    EXPECT_EQ(0, doc->course);
    EXPECT_EQ("650", Key("Speed"));
    EXPECT_EQ("0", Key("Course"));

    // Kept as entered: a course of 359 and a negative one.
    Answer("-3.5", "-10", wxID_OK);
    Command();
    EXPECT_EQ(-3.5, doc->speed);
    EXPECT_EQ(-10, doc->course);
    Answer("6.5", "359", wxID_OK, &shownSpeed, &shownCourse);
    Command();
    EXPECT_EQ("-3.5", shownSpeed);
    EXPECT_EQ("-10.0", shownCourse);
    EXPECT_EQ(359, doc->course);

    // Cancel: the document and the settings stay.
    Answer("12", "90", wxID_CANCEL);
    Command();
    EXPECT_EQ(6.5, doc->speed);
    EXPECT_EQ(359, doc->course);
    EXPECT_EQ("6.5", Key("Speed"));
    EXPECT_EQ("359", Key("Course"));
}

} // namespace
