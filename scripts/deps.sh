#!/usr/bin/env bash
# Installs every Debian package the suite builds, runs and is tested with.
# Idempotent: installs only what is missing; safe to run on every build.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-ibase libqt6sql6-odbc
  qt6-translations-l10n
  libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  mdbtools-dev mdbtools
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils
  unixodbc-dev odbcinst tdsodbc libsqliteodbc
  postgresql odbc-postgresql
  libjpeg62-turbo-dev
  libmagick++-6.q16-dev imagemagick libpng-dev libopencv-imgproc-dev
  fonts-wqy-zenhei
  zbar-tools zxing-cpp-tools
  python3-dbf python3-xlwt python3-xlrd libreoffice-calc-nogui
  libtiff-tools poppler-utils
  libzint-dev zint
  xvfb x11-apps xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
