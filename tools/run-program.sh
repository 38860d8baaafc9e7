#!/bin/sh
# Installs what is missing, builds the program and starts it; arguments go to
# the program (for example a GRIB file to open).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# The coastlines, help book and splash picture the build made.
ISOVANE_RESOURCES=${ISOVANE_RESOURCES:-$root/build/resource-data}
export ISOVANE_RESOURCES
exec build/app/isovane "$@"
