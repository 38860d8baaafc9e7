#!/bin/sh
# Starts the built program as a user would, with options and a file, under
# the X server of the test run and a temporary HOME (with its XDG folders),
# with the data the build made (coastlines, help book, splash picture);
# closes its windows and checks the exit status and the settings file it
# wrote.
# Usage: smoke_test.sh <isovane> <close_windows> <a GRIB file> <resource folder>
set -u
program=$1
closer=$2
grib=$3
resources=$4
home=$(mktemp -d /tmp/isovane-smoke-XXXXXX)
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; [ -f "$home/stderr" ] && cat "$home/stderr"; exit 1; }

# A settings file from an older version: readable by others, with a password.
printf 'UTCCHeck=TRUE\nSMTPpass=old secret\nmru1=/data/$HOME/one.grb\n' > "$home/.KESTA1"
chmod 644 "$home/.KESTA1"
mkdir "$home/work"
cp "$grib" "$home/work/wind.grb" || fail "no GRIB file to open"

cd "$home/work" || fail "no work folder"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
ISOVANE_RESOURCES="$resources" "$program" -s smtp.example.org -p 587 \
    -e skipper@example.org "$home/work/wind.grb" 2>"$home/stderr" &
pid=$!

"$closer" "$pid" 30 || { kill "$pid" 2>/dev/null; fail "no window appeared"; }
# The first window may have been the splash: keep closing what shows until
# the program ends with its last chart window.
waited=0
while kill -0 "$pid" 2>/dev/null; do
    "$closer" "$pid" 1 >/dev/null 2>&1
    sleep 0.2
    waited=$((waited + 1))
    [ "$waited" -le 150 ] || { kill "$pid"; fail "the program did not stop after its windows closed"; }
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

settings="$home/.KESTA1"
for line in 'SMTP=smtp.example.org' 'SMTPPOrt=587' 'EMAIL=skipper@example.org' \
            'UTCCHeck=TRUE' "mru1=$home/work/wind.grb" 'mru2=/data/$HOME/one.grb'; do
    grep -qxF "$line" "$settings" || fail "missing '$line' in: $(cat "$settings")"
done
grep -qxF "WD=$(cd "$resources" && pwd)/" "$settings" || fail "resources not taken: $(grep WD "$settings")"
if grep -qi 'smtppass\|old secret' "$settings"; then fail "the password reached the file"; fi
[ "$(stat -c %a "$settings")" = 600 ] || fail "settings file mode $(stat -c %a "$settings")"
echo "OK"
