#!/usr/bin/env bash
# Checks the Debian package on a clean Debian 12 system: builds the .deb, makes a
# minimal bookworm root with debootstrap, installs the package there with
# apt-get, starts the installed program under Xvfb as a new user and checks that
# it shows its window and keeps its database in that user's data folder.
# Needs root and Debian's package mirror; takes a few minutes. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${VELMORA_CHECK_ROOT:-/var/tmp/velmora-clean-root}
mirror=${VELMORA_MIRROR:-http://deb.debian.org/debian}

apt-get install -y --no-install-recommends debootstrap >/dev/null
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
deb=$(ls build-package/velmora_*.deb)

if [[ ! -x "$root/usr/bin/apt-get" ]]; then
  rm -rf "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cp "$deb" "$root/tmp/velmora.deb"
cleanup() { umount "$root/proc" 2>/dev/null || true; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
chroot "$root" /bin/bash -euc '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/velmora.deb xvfb xauth x11-apps imagemagick >/dev/null
  id tester >/dev/null 2>&1 || useradd -m tester
  rm -rf /home/tester/.local
  su tester -c "cd /home/tester && xvfb-run -a -s \"-screen 0 800x600x24\" bash -c \"velmora & sleep 4; xwd -root -silent | convert xwd:- /tmp/velmora-window.png; kill %1\""
  test -s /home/tester/.local/share/Velmora/Velmora.dat
  test -s /home/tester/.local/share/Velmora/Velmora.ini
  test -s /home/tester/.local/share/Orvane/Velmora/0.bmp
  echo "installed program started; database at /home/tester/.local/share/Velmora/Velmora.dat"
'
cp "$root/tmp/velmora-window.png" build-package/installed-window.png
echo "screenshot: build-package/installed-window.png"
