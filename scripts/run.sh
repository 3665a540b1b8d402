#!/usr/bin/env bash
# Sets up a fresh machine, builds the product and opens the report window on the demo
# database (under xvfb-run when there is no display). Arguments go to erp-host.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

build=${VAREK_RUN_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_TESTS=OFF -DVAREK_BENCH=OFF
cmake --build "$build"

host="$build/bin/erp-host"
if [ ! -x "$host" ]; then
  echo "erp-host is not built yet: the host program is still missing from this checkout." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$host" "$@"
elif command -v xvfb-run >/dev/null; then
  echo "No display: running under xvfb-run. For a PDF without any display use the batch mode:" >&2
  echo "  $host --pdf report.pdf --from 01/01/2026 --to 31/01/2026" >&2
  exec xvfb-run -a "$host" "$@"
else
  echo "No display. Use the batch mode: $host --pdf report.pdf --from dd/mm/yyyy --to dd/mm/yyyy" >&2
  exit 1
fi
