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
types="$prefix/share/mime/packages/isovane.xml"
/usr/bin/python3 -c "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" "$types" ||
    fail "file types are not well-formed XML"
# The entry claims only the program's own types, never a general one such
# as bzip2's, which would offer the program for every bzip2 file.
claimed=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' ')
[ -n "$claimed" ] || fail "desktop entry claims no file type"
for type in $claimed; do
    grep -qF "type=\"$type\"" "$types" || fail "desktop entry claims $type, not one of its own types"
done

# The desktop's own look-up of a file's type (gio, over the installed types
# and the system's): the entry is offered for GRIB files, plain or bzip2,
# named in either case, and for position reports; for no other file.
command -v gio >/dev/null || fail "gio is not installed"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
files="$tmp/files"
mkdir "$files"
cp "$grib" "$files/forecast.grb" || fail "no GRIB file to name"
cp "$grib" "$files/forecast.grib"
cp "$grib" "$files/FORECAST.GRB"
bzip2 -c "$grib" > "$files/forecast.grb.bz2"
cp "$files/forecast.grb.bz2" "$files/forecast.grib.bz2"
cp "$files/forecast.grb.bz2" "$files/FORECAST.GRIB.BZ2"
cp "$files/forecast.grb.bz2" "$files/archive.bz2"
cp "$files/forecast.grb.bz2" "$files/notes.txt.bz2"
cp "$files/forecast.grb.bz2" "$files/backup.tar.bz2"
printf 'not a position report\n' > "$files/notes.txt"
printf '\n' > "$files/fleet.trk"
offered() {
    type=$(env XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$tmp/no-data" \
        GIO_USE_VFS=local gio info -a standard::content-type "$files/$1" 2>/dev/null |
        sed -n 's/^ *standard::content-type: //p')
    [ -n "$type" ] || fail "no type for $1"
    case " $claimed " in *" $type "*) return 0 ;; esac
    return 1
}
for name in forecast.grb forecast.grib FORECAST.GRB forecast.grb.bz2 forecast.grib.bz2 \
            FORECAST.GRIB.BZ2 fleet.trk; do
    offered "$name" || fail "the desktop entry is not offered for $name ($type)"
done
for name in archive.bz2 notes.txt.bz2 backup.tar.bz2 notes.txt; do
    offered "$name" && fail "the desktop entry is offered for $name ($type)"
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
