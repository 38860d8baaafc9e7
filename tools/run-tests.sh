#!/bin/sh
# Installs what is missing, builds, and runs every test: all tests under a
# virtual X server, then the tests that need no display again in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DISOVANE_SANITIZE=ON -DISOVANE_BENCH=OFF -DISOVANE_GUI_TESTS=OFF
cmake --build build-asan -j"$jobs" --target logic_tests
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -L logic --output-on-failure -j"$jobs")
