// The limits of speed and course entered by hand.
#include "CogSogLimits.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(CogSogLimits, Table)
{
    struct Case {
        const char *course, *speed; // as typed, read with atof like the dialog
        double wantCourse, wantSpeed;
    };
    const Case cases[] = {
        {"360", "651", 0, 650}, {"359", "650", 359, 650}, {"359.5", "5", 0, 5},
        {"-10", "-3", -10, -3}, {"abc", "abc", 0, 0},     {"nan", "inf", 0, 0},
        {"inf", "-inf", 0, 0},  {"270.0", "5.0", 270, 5},
    };
    for (const Case& c : cases) {
        double course = std::atof(c.course), speed = std::atof(c.speed);
        LimitCogSog(course, speed);
        EXPECT_EQ(c.wantCourse, course) << c.course;
        EXPECT_EQ(c.wantSpeed, speed) << c.speed;
    }
}
