#!/usr/bin/env bash
# Installs what Velmora needs from Debian's packages (run as root on Debian 12).
#   scripts/install-deps.sh          build and run the program
#   scripts/install-deps.sh --test   also the test suite, sanitizers, fuzzers and benchmarks
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  cmake ninja-build g++ pkg-config dpkg-dev file lld
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev libgl-dev
  libsqlcipher-dev libssl-dev libsodium-dev libical-dev libxlsxwriter-dev libzip-dev libfreexl-dev
  libpq-dev  # the client of the shared server mode
  qt6-translations-l10n xfonts-wqy fonts-wqy-zenhei fontconfig
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(
    xvfb xauth sqlcipher poppler-utils imagemagick xdotool ccache
    clang libclang-rt-14-dev
    libbenchmark-dev python3 python3-openpyxl libreoffice-calc-nogui
    python3-workalendar  # scripts/holidays-second-source.py, the holiday check's fixture
    desktop-file-utils appstream
    e2fsprogs mount
    postgresql-15  # the tests start a server of their own
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
