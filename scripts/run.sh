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
  echo "No display: running under xvfb-run." >&2
  exec xvfb-run -a "$host" "$@"
else
  echo "No display and no xvfb-run: install the xvfb package (scripts/install-deps.sh does)." >&2
  exit 1
fi
