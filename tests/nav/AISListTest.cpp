// The rows of the AIS list window from a table of targets: which targets
// appear in which pass, their colours and their cells.
#include "AISList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const wxDateTime kNow(1, wxDateTime::Jun, 2026, 12, 0, 0);

CAIS::AISLog Target(int mmsi, const char* name, int sog, wxTimeSpan age)
{
    CAIS::AISLog t{};
    t.mmsi = mmsi;
    t.name = name;
    t.sog = sog;
    t.firstSeen = wxDateTime(5, wxDateTime::Jan, 2026, 9, 7, 0);
    t.lastSeen = kNow - age;
    return t;
}

std::array<wxString, kAisListColumns> Cells(const AisListRow& row)
{
    std::array<wxString, kAisListColumns> cells;
    for (int c = 0; c < kAisListColumns; ++c)
        cells[c] = AisListCell(row, c);
    return cells;
}

} // namespace

TEST(AisList, RowsInTwoPassesWithTheirColours)
{
    auto table = std::make_unique<CAIS::AISLog[]>(CAIS::kTargets);
    // Slot order is the order of first contact.
    table[0] = Target(111, "OLD MOVER", 80, wxTimeSpan(0, 6, 0));     // 6:00 - second pass
    table[1] = Target(222, "Base Station", 0, wxTimeSpan(0, 0, 10));  // never listed
    table[2] = Target(333, "ALPHA", 55, wxTimeSpan(0, 5, 59));        // 5:59 - first pass
    table[3] = Target(444, "    ", 0, wxTimeSpan(0, 1, 0));           // blank name, speed 0
    table[4] = Target(555, "%s%n", 1, wxTimeSpan(2, 0, 0));           // old, name kept as text
    table[6] = Target(777, "AFTER THE END", 10, wxTimeSpan(0, 0, 0)); // slot 5 is free
    table[2].lat = -18300000;                                         // 30.5 S
    table[2].lon = 90900000;                                          // 151.5 E
    table[2].firstLat = -18000000;
    table[2].firstLon = -600000 * 5 - 30000; // 5 3.0 W
    table[2].cog = 1805;
    table[2].destination = "SYDNEY";
    table[2].lastSeen = wxDateTime(1, wxDateTime::Jun, 2026, 11, 54, 1);

    const std::vector<AisListRow> rows = AisListRows(table.get(), CAIS::kTargets, kNow);
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        int slot;
        const char *mmsi, *name;
        unsigned char red, green, blue;
    } expected[] = {
        {2, "333", "ALPHA", 255, 0, 0},         // moving: red
        {3, "444", "444", 0, 255, 0},           // not moving: green; no name, the MMSI
        {0, "111", "OLD MOVER", 255, 255, 222}, // older: whatever the speed
        {4, "555", "%s%n", 255, 255, 222},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].slot, expected[i].slot);
        EXPECT_EQ(AisListCell(rows[i], 0), expected[i].mmsi);
        EXPECT_EQ(AisListCell(rows[i], 1), expected[i].name);
        EXPECT_EQ(rows[i].red, expected[i].red);
        EXPECT_EQ(rows[i].green, expected[i].green);
        EXPECT_EQ(rows[i].blue, expected[i].blue);
    }
    const std::array<wxString, kAisListColumns> alpha = {
        "333",     "ALPHA",     "-30 -30.0", "151 30.0", "5/1 09:07", "-30 0.0",
        "-5 -3.0", "1/6 11:54", "180.5",     "5.5",      "SYDNEY"};
    EXPECT_EQ(Cells(rows[0]), alpha);
    // Heard only through a type-5 message: no position yet.
    EXPECT_EQ(AisListCell(rows[1], 2), "0 0.0");
    EXPECT_EQ(AisListCell(rows[1], 6), "0 0.0");
    EXPECT_EQ(AisListCell(rows[0], kAisListColumns), ""); // no such column

    EXPECT_TRUE(AisListRows(table.get(), 0, kNow).empty());
    table[0].mmsi = 0; // an empty table
    EXPECT_TRUE(AisListRows(table.get(), CAIS::kTargets, kNow).empty());
}

TEST(AisList, ShownNames)
{
    EXPECT_EQ(AisDisplayName("", 235000001), "235000001");
    EXPECT_EQ(AisDisplayName("                    ", 235000001), "235000001");
    EXPECT_EQ(AisDisplayName(" EVER GIVEN ", 235000001), " EVER GIVEN ");
}

// Two rows are the same when they show the same: what is not shown (call
// sign, heading, seconds of a contact time) does not count.
TEST(AisList, RowsCompareByWhatTheyShow)
{
    const CAIS::AISLog one[] = {Target(333, "ALPHA", 55, wxTimeSpan(0, 1, 0))};
    const AisListRow shown = AisListRows(one, 1, kNow).at(0);
    struct Case {
        const char* what;
        std::function<void(AisListRow&)> change;
        bool same;
    } cases[] = {
        {"nothing", [](AisListRow&) {}, true},
        {"call sign", [](AisListRow& r) { r.target.callSign = "XYZ"; }, true},
        {"heading", [](AisListRow& r) { r.target.heading = 90; }, true},
        {"seconds of the last contact",
         [](AisListRow& r) { r.target.lastSeen += wxTimeSpan::Seconds(30); }, true},
        {"minute of the last contact",
         [](AisListRow& r) { r.target.lastSeen += wxTimeSpan::Minutes(1); }, false},
        {"first contact", [](AisListRow& r) { r.target.firstSeen -= wxTimeSpan::Hours(1); }, false},
        {"latitude", [](AisListRow& r) { r.target.lat += 60000; }, false},
        {"first longitude", [](AisListRow& r) { r.target.firstLon -= 60000; }, false},
        {"speed", [](AisListRow& r) { r.target.sog = 0; }, false},
        {"course", [](AisListRow& r) { r.target.cog = 1; }, false},
        {"name", [](AisListRow& r) { r.target.name = "BETA"; }, false},
        {"destination", [](AisListRow& r) { r.target.destination = "PORT"; }, false},
        {"colour", [](AisListRow& r) { r.red = 0; }, false},
    };
    for (const Case& c : cases) {
        AisListRow changed = shown;
        c.change(changed);
        EXPECT_EQ(c.same, changed == shown) << c.what;
        EXPECT_EQ(c.same, Cells(changed) == Cells(shown) && changed.red == shown.red) << c.what;
    }
}
