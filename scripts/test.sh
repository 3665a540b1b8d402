#!/usr/bin/env bash
# Sets up a fresh machine, builds the sanitized test build and runs every test (the database
# tests on SQLite and on a throwaway PostgreSQL server), then installs, runs and removes the
# Debian package (as root), the batch report under Valgrind and the fuzz targets for a bounded
# time.
# Usage: scripts/test.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each phase's wall time, printed when the run ends (also when a phase fails).
phases=()
phase_start=$SECONDS
phase() { # NAME: ends the running phase under NAME
  phases+=("$(printf '%-12s %5ds' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
report_phases() {
  local status=$?
  [ "$status" -eq 0 ] || phase "(failed)"
  echo "== test.sh phases (exit $status)"
  printf '  %s\n' "${phases[@]}" "$(printf '%-12s %5ds' total "$SECONDS")"
}
trap report_phases EXIT

scripts/install-deps.sh
phase packages

# Compiler cache entries shared between checkouts of the same sources.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

build=${VAREK_TEST_BUILD:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAREK_SANITIZE=ON -DVAREK_BENCH=OFF \
  -DVAREK_WARNINGS_AS_ERRORS=ON
cmake --build "$build"
phase build

export QT_QPA_PLATFORM=offscreen
# The tests that touch the database run on SQLite and on a throwaway PostgreSQL server that
# pg_virtualenv starts for this run (and drops after it); they must not skip here.
export VAREK_REQUIRE_POSTGRES=1
pg_virtualenv ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
phase ctest

if [ "${VAREK_SKIP_PACKAGE:-0}" != 1 ]; then
  scripts/package-test.sh
  phase package
fi

if [ "${VAREK_SKIP_VALGRIND:-0}" != 1 ]; then
  scripts/valgrind-batch.sh
  phase valgrind
fi

if [ "${VAREK_SKIP_FUZZ:-0}" != 1 ]; then
  scripts/fuzz.sh
  phase fuzz
fi
