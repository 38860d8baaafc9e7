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

# Waits until the check $2 holds while process $1 runs, bounded to 30 s;
# false when it does not.
wait_for() {
    end=$(($(date +%s) + 30))
    until eval "$2"; do
        if [ "$(date +%s)" -ge "$end" ] || ! kill -0 "$1" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
}

# Starts the X server and the window manager on it; false, with both ended,
# when either does not come up.
start_desktop() {
    : >"$work/display"
    # The server writes its display number once it takes connections.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xserver=$!
    if ! wait_for "$xserver" '[ -s "$work/display" ]'; then
        echo "the X server did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$(cat "$work/display")
    export DISPLAY

    HOME=$work XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_DATA_HOME=$work \
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm=$!
    # The window manager names itself on the root window once it manages the
    # screen.
    if ! wait_for "$wm" 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'; then
        echo "the window manager did not start:" >&2
        cat "$work/openbox.log" >&2
        return 1
    fi
}

# On a loaded machine with many servers starting at once, a start now and
# then fails: the next attempt gets a server and a window manager of its own.
attempt=1
until start_desktop; do
    cleanup
    work=$(mktemp -d /tmp/isovane-wm-XXXXXX) || exit 1
    xserver=
    wm=
    attempt=$((attempt + 1))
    if [ "$attempt" -gt 3 ]; then
        echo "no X server with a window manager after 3 attempts" >&2
        exit 1
    fi
    echo "starting again (attempt $attempt)" >&2
done

"$@"
status=$?
exit "$status"
