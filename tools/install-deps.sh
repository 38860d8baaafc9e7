#!/bin/sh
# Installs, from Debian's packages, whatever the build, the program and the
# tests need and this machine lacks. Run as root.
set -eu
# openbox and x11-utils (xprop): a window manager for the tests of window
# stacking, and the check that it runs.
packages="cmake g++ make pkg-config libwxgtk3.2-dev libbz2-dev libgtest-dev googletest
libbenchmark-dev xvfb xauth fonts-dejavu-core libeccodes-tools libeccodes-dev
clang libclang-rt-14-dev python3 python3-aiosmtpd python3-pyftpdlib libgnutls28-dev socat bzip2 openssl
zlib1g-dev libx11-dev locales openbox x11-utils
gmt-gshhg-low gmt-gshhg-high python3-netcdf4 python3-pil desktop-file-utils
shared-mime-info libglib2.0-bin"
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi

# A locale with a decimal comma, for the tests that numbers are read the
# same way whatever the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
