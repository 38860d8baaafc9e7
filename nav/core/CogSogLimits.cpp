/*
 * Keeps hand-entered course and speed within bounds, turning NaN or infinity into 0.
 */
#include "CogSogLimits.h"

#include <cmath>

void LimitCogSog(double& course, double& speed)
{
    // For example, 360 becomes 0, not 1.
    if (!std::isfinite(course) || course > 359)
        course = 0;
    if (!std::isfinite(speed))
        speed = 0;
    else if (speed > 650)
        speed = 650;
}
