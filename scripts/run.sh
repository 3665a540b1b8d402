#!/usr/bin/env bash
# Sets up a fresh machine, builds the product and opens the report window on the demo
# database. Without a display it prints the demo's January report to a PDF instead (erp-host's
# batch mode). Arguments go to erp-host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"

build=${VAREK_RUN_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_TESTS=OFF -DVAREK_BENCH=OFF
cmake --build "$build"

host="$build/bin/erp-host"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$host" "$@"
fi
echo "No display: printing the report to a PDF (erp-host --pdf)." >&2
if [ $# -eq 0 ]; then
  set -- --pdf conferencia-entradas.pdf --from 01/01/2026 --to 31/01/2026
fi
exec "$host" "$@"
