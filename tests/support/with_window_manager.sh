#!/bin/sh
# Runs a test on an X server of its own with a window manager (Debian's
# openbox), for the tests that need windows stacked, mapped and focused as on
# a desktop. The display of the surrounding test run is left without one, so
# the tests running beside it are not moved or stacked by it. Many of these
# runs start at once: the X server picks a free display number itself, where
# two picks by xvfb-run -a could meet on the same number.
# Usage: with_window_manager.sh <command> [arguments...]
set -u
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing (tools/install-deps.sh)" >&2
        exit 1
    fi
done

# The server's and the window manager's own files go to a folder of their
# own, removed with them at the end.
work=$(mktemp -d /tmp/isovane-wm-XXXXXX) || exit 1
xserver=
wm=
cleanup() {
    for pid in $wm $xserver; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits until the check $2 holds while process $1 runs, bounded to 10 s;
# else tells that $4 did not start, with its log $3, and ends the run.
wait_for() {
    tries=0
    until eval "$2"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$1" 2>/dev/null; then
            echo "$4 did not start:" >&2
            cat "$3" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# The server writes its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xserver=$!
wait_for "$xserver" '[ -s "$work/display" ]' "$work/xvfb.log" "the X server"
DISPLAY=:$(cat "$work/display")
export DISPLAY

HOME=$work XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_DATA_HOME=$work \
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager names itself on the root window once it manages the
# screen.
wait_for "$wm" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
    "$work/openbox.log" "the window manager"

"$@"
status=$?
exit "$status"
