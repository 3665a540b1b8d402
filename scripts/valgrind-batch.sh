#!/usr/bin/env bash
# Prints the demo database's report with erp-host's batch mode under Valgrind's memcheck and
# fails on any memory error or definite leak. Uses the run build (no sanitizers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

build=${VAREK_RUN_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_TESTS=OFF -DVAREK_BENCH=OFF >/dev/null
cmake --build "$build" --target erp-host R50217_QX40661

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
# The loader's baseline string routines on every CPU, so this run reads the same here and in CI.
baseline=glibc.cpu.hwcaps=-AVX2,-AVX,-SSE4_2,-SSSE3,-EVEX,-AVX512F,-AVX512VL,-AVX512BW,-BMI2,-ERMS
# Regular expressions run interpreted: PCRE2's JIT writes machine code Valgrind cannot map to
# any object, and its reads of uninitialised stack slots are reported as errors of unknown code.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" GLIBC_TUNABLES="$baseline" \
  QT_ENABLE_REGEXP_JIT=0 \
  valgrind --quiet --error-exitcode=3 --suppressions="$root/scripts/valgrind.supp" --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite \
  "$build/bin/erp-host" --pdf "$work/conferencia.pdf" --from 01/01/2026 --to 02/01/2026
echo "valgrind: the batch report ran clean."
