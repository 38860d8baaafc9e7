#!/bin/sh
# Runs a test on an X server of its own with a window manager (Debian's
# openbox), for the tests that need windows stacked, mapped and focused as on
# a desktop. The display of the surrounding test run is left without one, so
# the tests running beside it are not moved or stacked by it.
# Usage: with_window_manager.sh <command> [arguments...]
set -u
if ! command -v openbox >/dev/null 2>&1 || ! command -v xvfb-run >/dev/null 2>&1 ||
   ! command -v xprop >/dev/null 2>&1; then
    echo "openbox, xvfb-run or xprop is missing (tools/install-deps.sh)" >&2
    exit 1
fi

# The window manager's own files go to a folder of its own, removed at the end.
wmhome=$(mktemp -d /tmp/isovane-wm-XXXXXX) || exit 1
trap 'rm -rf "$wmhome"' EXIT INT TERM

WMHOME=$wmhome xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" sh -c '
    HOME=$WMHOME XDG_CONFIG_HOME=$WMHOME XDG_CACHE_HOME=$WMHOME XDG_DATA_HOME=$WMHOME \
        openbox --sm-disable >"$WMHOME/openbox.log" 2>&1 &
    wm=$!
    # The window manager names itself on the root window once it manages
    # the screen.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$wm" 2>/dev/null; then
            echo "the window manager did not start:" >&2
            cat "$WMHOME/openbox.log" >&2
            kill "$wm" 2>/dev/null
            exit 1
        fi
        sleep 0.1
    done
    "$@"
    status=$?
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    exit "$status"
' sh "$@"
