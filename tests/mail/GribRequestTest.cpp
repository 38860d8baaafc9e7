/*
 * Checks the pure helpers behind a GRIB request: the request line built from a position and the
 * dialog's choices, the first word of a dialog entry, the port read from the start of a text, and
 * the built-in service addresses. Each row prints its own expected text when it fails.
 */
#include "GribRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(GribRequest, RequestLineTable)
{
    struct Case {
        double lat, lon;
        const char* radius;
        const char* type;
        bool wind, waves, pres, precip;
        const char* expected;
    };
    // Degrees are cut toward zero before the hemisphere letter is chosen, so -0.4 gives 0 and
    // counts as north and east. Each product adds its name and a comma after the type word; with
    // no product the line ends in the space after the type. Values that are no number give 0, and
    // 1e300 comes out as 1000000.
    const Case cases[] = {
        {45.7, -63.2, "1200 Miles", "3day Forecast", true, false, true, false,
         "45N:63W:1200 3day Wind,Pres,"},
        // Truncation first: just south and west of 0 is still north and east.
        {-0.4, -0.4, "2400 Miles", "2day Forecast", true, false, false, false,
         "0N:0E:2400 2day Wind,"},
        {-33.9, 151.2, "600 Miles", "24 hours ahead", false, false, false, false,
         "33S:151E:600 24 "},
        {-1.0, -179.99, "800 Miles", "7day Forecast", true, true, true, true,
         "1S:179W:800 7day Wind,Waves,Pres,Precip,"},
        {0.0, 0.0, "1200 Miles", "72 hours ahead", false, true, false, true,
         "0N:0E:1200 72 Waves,Precip,"},
        // The unset position of a new point, and values that are no number.
        {-91, -181, "1200 Miles", "3day Forecast", true, false, false, false,
         "91S:181W:1200 3day Wind,"},
        {std::nan(""), INFINITY, "1200 Miles", "3day Forecast", false, false, false, false,
         "0N:0E:1200 3day "},
        {1e300, -1e300, "", "", false, false, false, false, "1000000N:1000000W:  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            BuildRequestLine(c.lat, c.lon, c.radius, c.type, c.wind, c.waves, c.pres, c.precip),
            c.expected)
            << c.expected;
}

TEST(GribRequest, EntryWords)
{
    // Only the text before the first space is kept: "24 hours ahead" gives "24". A text with no
    // space, or an empty one, comes back whole.
    const std::pair<const char*, const char*> cases[] = {
        {"2day Forecast", "2day"}, {"3day Forecast", "3day"},
        {"4day Forecast", "4day"}, {"5day Forecast", "5day"},
        {"7day Forecast", "7day"}, {"24 hours ahead", "24"},
        {"36 hours ahead", "36"},  {"48 hours ahead", "48"},
        {"60 hours ahead", "60"},  {"72 hours ahead", "72"},
        {"2400 Miles", "2400"},    {"1200 Miles", "1200"},
        {"800 Miles", "800"},      {"600 Miles", "600"},
        {"nospace", "nospace"},    {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestWord(c.first), c.second) << c.first;
}

TEST(GribRequest, LeadingPortNumber)
{
    // Digits count only at the very start, so a leading blank or a word gives 0. Numbers above
    // 65535 come back as they are, and twenty nines come back as 99999.
    const std::pair<const char*, int> cases[] = {
        {"25", 25}, {"587 submission", 587}, {"", 0},          {"smtp", 0},
        {" 25", 0}, {"65535", 65535},        {"70000", 70000}, {"99999999999999999999", 99999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingPortNumber(c.first), c.second) << c.first;
}

TEST(GribRequest, ServiceDefaultsStayInTheReservedDomain)
{
    // Both defaults must end in ".invalid", so the built-in host and robot name no real server.
    const std::string host = kGribServiceSmtpHost;
    const std::string robot = kGribServiceRobotAddress;
    EXPECT_EQ(host.substr(host.size() - 8), ".invalid");
    EXPECT_EQ(robot.substr(robot.size() - 8), ".invalid");
}
