// printf into a string, for the chart's texts. Only ever called with literal
// formats: user texts (names, file names) are joined to the result, never
// passed as the format.
#pragma once

#include <string>

namespace chart {

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace chart
