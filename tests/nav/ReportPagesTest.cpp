// The fleet report's printed pages: lines cut at every line-end form, TABs
// widened, as many pages as the text needs, the same pages for every copy.
#include "ReportPages.h"

#include <gtest/gtest.h>

TEST(ReportPages, LinesPerPage)
{
    struct Case {
        double height;
        int lines;
    } cases[] = {
        {237, 1},             // y = 120 fits below 137, y = 137 does not
        {238, 2}, {220, 1},   // no room at all: still one line a page, so the text ends
        {0, 1},   {1123, 54}, // an A4 page at 96 pixels an inch: y = 120 .. 1021
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportLinesPerPage(c.height), c.lines) << c.height;
}

TEST(ReportPages, LinesAndPages)
{
    using Pages = std::vector<std::vector<wxString>>;
    struct Case {
        const char* text;
        int perPage;
        Pages pages;
    } cases[] = {
        {"", 3, {}},
        {"a\r\nb\r\nc\r\n", 3, {{"a", "b", "c"}}}, // no empty line after the last end
        {"a\n\rb\n\rc", 2, {{"a", "b"}, {"c"}}},
        {"a\nb\n\nc\n", 2, {{"a", "b"}, {"", "c"}}},
        {"a\rb", 1, {{"a"}, {"b"}}},
        {"No\tIDENT\t|", 5, {{"No    IDENT    |"}}},
        {"x", 0, {{"x"}}}, // a page holds at least one line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportPages(c.text, c.perPage), c.pages) << c.text;
    }
}

TEST(ReportPages, EveryCopyPrintsTheWholeText)
{
    wxString text;
    for (int i = 0; i < 120; ++i)
        text << "row " << i << "\r\n";
    const int perPage = ReportLinesPerPage(1123);
    const auto first = ReportPages(text, perPage);
    ASSERT_EQ(first.size(), 3u); // 54 + 54 + 12: more than the two pages of old
    EXPECT_EQ(first[2].back(), "row 119");
    EXPECT_EQ(ReportPages(text, perPage), first);
}
