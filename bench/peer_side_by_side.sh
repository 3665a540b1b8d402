#!/usr/bin/env bash
# The report to PDF against the hand-written Python peer, at 10,000 and 50,000 notes (or the
# sizes given), through the peer's own side_by_side.sh: medians of alternating runs, CPU and
# peak-memory ratios product/peer, page counts, PDF sizes and whether the contents match.
#
#   bench/peer_side_by_side.sh [-m MONTHS] [BIN_DIR] [PAIRS] [NOTES...]
#
# BIN_DIR defaults to build/release/bin, PAIRS to 5. With -m the database holds MONTHS months
# at NOTES a month up to January, a company's history, and the report still asks for January
# (the goal is the same 0.5 CPU ratio at 36 months). The peer's folder comes from
# VAREK_PEER_DIR, else ../shared/peers beside the repository. The goal: CPU ratio at most 0.5,
# peak RSS and PDF size at most the peer's, and the empty period at most the peer's time.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
months=1
if [ "${1:-}" = -m ]; then
  months=${2:?-m needs a number of months}
  shift 2
fi
bin=${1:-$repo/build/release/bin}
pairs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 50000)
peers=${VAREK_PEER_DIR:-$repo/../shared/peers}
[ -x "$peers/side_by_side.sh" ] || { echo "no peer in $peers (set VAREK_PEER_DIR)" >&2; exit 2; }
for notes in "${sizes[@]}"; do
  echo "== $notes notes a month, $months month(s)"
  "$peers/side_by_side.sh" "$bin" "$notes" "$pairs" "$months" | grep -v '^run '
done
