#!/usr/bin/env bash
# Draws the README's pictures from the real programs of the run build: the report window over
# the demo database (off-screen grabs: as opened, while "Visualiza" reads the notes, and the
# export dialog "Exportar" opens) and the first page of the demo's January 2026 report
# (erp-host --pdf, then pdftoppm). Writes docs/images/; a temporary user data folder keeps the
# user's own demo database untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

build=${VAREK_RUN_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_TESTS=OFF \
  -DVAREK_BENCH=OFF >/dev/null
cmake --build "$build" --target erp-host R50217_QX40661 report_window_shot

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
images="$root/docs/images"
mkdir -p "$images"
user=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_DATA_HOME="$work/data"
  XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run")

"${user[@]}" "$build/bin/report_window_shot" "$images/report-window.png" \
  "$images/report-working.png" "$images/report-export.png"
"${user[@]}" "$build/bin/erp-host" --pdf "$work/report.pdf" --from 01/01/2026 --to 31/01/2026
pdftoppm -png -r 75 -f 1 -l 1 -singlefile "$work/report.pdf" "$images/report-page"
echo "Wrote report-window.png, report-working.png, report-export.png and report-page.png" \
  "in $images"
