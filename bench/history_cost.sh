#!/usr/bin/env bash
# What history costs a month's report: January 2026 from a database holding only that month
# against the same January from one holding MONTHS months at the same rate of notes, on an
# SQLite file (erp-host's CPU) and on a PostgreSQL server (wall time); then the peak memory of
# one month of BIG notes on the server against the same report from a file.
#
#   bench/history_cost.sh [BIN_DIR] [NOTES] [MONTHS] [RUNS] [BIG]
#   defaults: build/release/bin 10000 36 5 300000 (BIG 0 skips the memory part)
#
# BIN_DIR holds erp-host and erpdb. Without a server in the PG* environment it starts a
# throwaway one with pg_virtualenv. Runs alternate between the two databases of a backend;
# medians are printed. Goals: history ratio at most 1.2 on both backends; server/file peak RSS
# at most 1.1 at BIG notes, neither above 80 MiB.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PGHOST:-}" ] && [ -z "${VAREK_HISTORY_INNER:-}" ]; then
  exec env VAREK_HISTORY_INNER=1 pg_virtualenv -t "$0" "$@"
fi
bin=$(cd "${1:-$here/../build/release/bin}" && pwd)
notes=${2:-10000}
months=${3:-36}
runs=${4:-5}
big=${5:-300000}
work=$(mktemp -d)
prefix="erp_history_$$"
cleanup() {
  for db in one many big; do dropdb --if-exists "${prefix}_$db" 2>/dev/null || true; done
  psql -q -d postgres -c "DROP ROLE IF EXISTS \"VAREK_USER@${prefix}_one\"" \
    -c "DROP ROLE IF EXISTS \"VAREK_USER@${prefix}_many\"" \
    -c "DROP ROLE IF EXISTS \"VAREK_USER@${prefix}_big\"" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen VAREK_ROLE_PASSWORD=HISTROLE1 VAREK_DB_PASSWORD=history-login \
  VAREK_DB_USER=HISTTEST
period=(--from 01/01/2026 --to 31/01/2026)
first=$(date -d "2026-01-01 - $((months - 1)) months" +%d/%m/%Y)

seed() { # TARGET NOTES FROM
  "$bin/erpdb" create "$1" >/dev/null
  "$bin/erpdb" seed "$1" --notes "$2" --from "$3" --to 31/01/2026 >/dev/null
}
server() { echo "postgresql:///${prefix}_$1"; }
for db in one many; do createdb "${prefix}_$db"; done
seed "$work/one.db" "$notes" 01/01/2026
seed "$work/many.db" $((notes * months)) "$first"
seed "$(server one)" "$notes" 01/01/2026
seed "$(server many)" $((notes * months)) "$first"

report() { # DATABASE PDF -> "wall cpu rss_kib"
  /usr/bin/time -f '%e %U %S %M' -o "$2.time" \
    "$bin/erp-host" --db "$1" --pdf "$2" "${period[@]}" >"$2.log" 2>&1 ||
    { echo "report $2 failed:" >&2; cat "$2.log" >&2; return 1; }
  awk '{printf "%.2f %.2f %d\n", $1, $2 + $3, $4}' "$2.time"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
page_text() { pdftotext -layout "$1" - | sed -E 's/Emiss.o: [0-9\/]+ [0-9:]+//' | tr -s ' '; }
same_text() { # PDF PDF: the pages' text apart from the print time
  diff <(page_text "$1") <(page_text "$2") >/dev/null
}

# Warm the file cache and the server's buffers once per database.
for target in "$work/one.db" "$work/many.db" "$(server one)" "$(server many)"; do
  report "$target" "$work/warm.pdf" >/dev/null
done
: >"$work/file_one"; : >"$work/file_many"; : >"$work/server_one"; : >"$work/server_many"
for i in $(seq "$runs"); do
  report "$work/one.db" "$work/f1.pdf" >>"$work/file_one"
  report "$work/many.db" "$work/fm.pdf" >>"$work/file_many"
  report "$(server one)" "$work/s1.pdf" >>"$work/server_one"
  report "$(server many)" "$work/sm.pdf" >>"$work/server_many"
  echo "run $i: file CPU $(tail -1 "$work/file_one" | cut -d' ' -f2) / $(tail -1 "$work/file_many" | cut -d' ' -f2) s," \
    "server wall $(tail -1 "$work/server_one" | cut -d' ' -f1) / $(tail -1 "$work/server_many" | cut -d' ' -f1) s"
done
same_text "$work/f1.pdf" "$work/s1.pdf" || echo "WARNING: one month: the server's report differs from the file's"
same_text "$work/fm.pdf" "$work/sm.pdf" || echo "WARNING: $months months: the server's report differs from the file's"

col() { cut -d' ' -f"$2" "$work/$1" | median; }
awk -v a="$(col file_one 2)" -v b="$(col file_many 2)" -v c="$(col server_one 1)" \
  -v d="$(col server_many 1)" -v n="$notes" -v m="$months" -v r="$runs" 'BEGIN {
    printf "January of %d notes, %d runs each, medians:\n", n, r
    printf "file:   erp-host CPU one month %.2f s, %d months %.2f s: history ratio %.2f\n", a, m, b, b/a
    printf "server: wall one month %.2f s, %d months %.2f s: history ratio %.2f\n", c, m, d, d/c }'
awk -v a="$(col file_one 1)" -v b="$(col file_many 1)" -v c="$(col server_one 2)" \
  -v d="$(col server_many 2)" 'BEGIN {
    printf "(file wall %.2f / %.2f s; erp-host CPU on the server %.2f / %.2f s)\n", a, b, c, d }'

[ "$big" -gt 0 ] || exit 0
rm -f "$work/one.db"* "$work/many.db"*
dropdb "${prefix}_many"
createdb "${prefix}_big"
seed "$work/big.db" "$big" 01/01/2026
seed "$(server big)" "$big" 01/01/2026
read -r fw fc fr < <(report "$work/big.db" "$work/fb.pdf")
read -r sw sc sr < <(report "$(server big)" "$work/sb.pdf")
pages() { pdfinfo "$1" | awk '/^Pages:/{print $2}'; }
[ "$(pages "$work/fb.pdf")" = "$(pages "$work/sb.pdf")" ] ||
  echo "WARNING: $big notes: the server's report has other pages than the file's"
awk -v fr="$fr" -v sr="$sr" -v fw="$fw" -v sw="$sw" -v n="$big" 'BEGIN {
  printf "%d notes: peak RSS server %.1f MiB / file %.1f MiB = %.2f (wall %.1f / %.1f s)\n",
    n, sr/1024, fr/1024, sr/fr, sw, fw }'
