#!/bin/sh
# Installs the build into a temporary prefix as a user's `cmake --install`
# does, checks the installed tree and its desktop entry, then starts the
# installed program as the desktop entry does (Exec with the file for %f) and
# checks that it found its resources under <prefix>/share/isovane/ and opened
# the file. Runs under the X server of the test run.
# Usage: install_test.sh <build folder> <close_windows> <a GRIB file>
set -u
build=$1
closer=$2
grib=$3
tmp=$(mktemp -d /tmp/isovane-install-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; [ -f "$tmp/stderr" ] && cat "$tmp/stderr"; exit 1; }

mkdir "$tmp/prefix"
prefix=$(cd "$tmp/prefix" && pwd -P)
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$tmp/install.log")"

for f in bin/isovane share/isovane/locoord.xmp share/isovane/medcoord.xmp \
         share/isovane/hicoord.xmp share/isovane/16807.dat share/isovane/wxtervalo.htb \
         share/isovane/splashscreen.png share/applications/isovane.desktop \
         share/mime/packages/isovane.xml share/icons/hicolor/64x64/apps/isovane.png; do
    [ -s "$prefix/$f" ] || fail "missing or empty: $f"
done
[ -x "$prefix/bin/isovane" ] || fail "the program is not executable"

entry="$prefix/share/applications/isovane.desktop"
desktop-file-validate "$entry" || fail "desktop entry not valid"
grep -qx 'Exec=isovane %f' "$entry" || fail "Exec does not pass the file: $(grep Exec "$entry")"
for type in application/x-grib application/x-bzip application/x-yotreps; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "desktop entry lacks $type"
done
types="$prefix/share/mime/packages/isovane.xml"
/usr/bin/python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" "$types" ||
    fail "file types are not well-formed XML"
for glob in '*.grb' '*.grib' '*.trk'; do
    grep -qF "pattern=\"$glob\"" "$types" || fail "no file type for $glob"
done

# Started as the desktop does: the program from PATH with the file.
home="$tmp/home"
mkdir -p "$home/work"
printf 'UTCCHeck=TRUE\n' > "$home/.KESTA1"
chmod 600 "$home/.KESTA1"
cp "$grib" "$home/work/forecast.grb" || fail "no GRIB file to open"
cd "$home/work" || fail "no work folder"
env -u ISOVANE_RESOURCES -u ISOVANE_SYSTEM_DATA HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_STATE_HOME="$home/.local/state" PATH="$prefix/bin:$PATH" \
    isovane "$home/work/forecast.grb" 2>"$tmp/stderr" &
pid=$!

# The splash may be the first window: keep asking until the program ends.
asked=0
while kill -0 "$pid" 2>/dev/null; do
    "$closer" "$pid" 1 >/dev/null 2>&1
    sleep 0.3
    asked=$((asked + 1))
    [ "$asked" -le 200 ] || { kill "$pid"; fail "the program did not stop when its windows closed"; }
done
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

settings="$home/.KESTA1"
grep -qxF "WD=$prefix/share/isovane/" "$settings" ||
    fail "resources not taken from the installed tree: $(grep WD "$settings")"
grep -qxF "mru1=$home/work/forecast.grb" "$settings" || fail "the file was not opened: $(cat "$settings")"
echo "OK"
