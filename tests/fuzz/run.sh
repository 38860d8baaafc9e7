#!/bin/sh
# Build the fuzz targets with clang and run one of them for a given time.
#   tests/fuzz/run.sh fuzz_grib_unpack 600
set -eu
target=${1:?target name, e.g. fuzz_grib_unpack}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DISOVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$target" -j"$(nproc)"
corpus=$build/corpus-$target
mkdir -p "$corpus"
seeds=$root/tests/fuzz/seeds-$target.txt
dirs=""
if [ -f "$seeds" ]; then
  # One seed directory or file per line, relative to the checkout.
  while read -r s; do [ -n "$s" ] && dirs="$dirs $root/$s"; done < "$seeds"
fi
cd "$build"
exec "./tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" $dirs
