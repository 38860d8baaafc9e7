// Where the elevation grids and coastline files are looked for first.
#pragma once

namespace chart {

// The system data folder; each data file found there is used in place of the
// one in the program's resources folder.
constexpr const char* kSystemDataFolder = "/usr/share/orlasightfiles/";

} // namespace chart
