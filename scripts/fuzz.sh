#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# VAREK_FUZZ_SECONDS sets the time per target (default 30).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

build=${VAREK_FUZZ_BUILD:-build/fuzz}
seconds=${VAREK_FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVAREK_SANITIZE=ON -DVAREK_FUZZ=ON -DVAREK_TESTS=OFF -DVAREK_BENCH=OFF
# Only the fuzz targets and what they link.
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[a-z_0-9]*\):.*/\1/p' | grep -v '_autogen')
if [ ${#targets[@]} -eq 0 ]; then
  echo "No fuzz targets." >&2
  exit 0
fi
cmake --build "$build" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
shopt -s nullglob
for target in "$build"/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fuzz/corpus/$name"
  echo "== $name (${seconds}s)"
  if [ -d "$seeds" ]; then
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$corpus" "$seeds"
  else
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$corpus"
  fi
done
