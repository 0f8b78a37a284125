#!/usr/bin/env bash
# Regenerates the bundled holiday calendar (resources/holidays/holidays-cn.tsv and its
# notes) from the npm package chinese-days. Needs npm and a network; the build and the
# program do not.
#   scripts/update-holidays.sh            the newest published version
#   scripts/update-holidays.sh 1.5.7      a given version
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
version="${1:-latest}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "chinese-days@${version}" >/dev/null)
tar -xzf "$work"/chinese-days-*.tgz -C "$work"
python3 "$here/scripts/holidays-to-tsv.py" "$work/package" "$here/resources/holidays"
echo "Wrote $here/resources/holidays/holidays-cn.tsv"
