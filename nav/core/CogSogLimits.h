// The limits that speed and course entered by hand are kept within before
// they reach the document and the settings.
#pragma once

// Course above 359 degrees (359.5 too) becomes 0 and speed above 650 knots
// becomes 650; negative values are kept as entered. A value that is no
// number at all (NaN or infinite, as "nan" or "inf" read by atof) becomes 0,
// like any other text that is no number.
void LimitCogSog(double& course, double& speed);
