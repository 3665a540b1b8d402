#!/usr/bin/env bash
# What the role password's gate costs a report on the server: the same month of NOTES notes in
# two databases on one server, one made and seeded by BEFORE_BIN's erpdb (tables under their
# ERP names) and one by BIN's (tables behind the gated views; the same seed gives the same
# notes), each report by BIN's erp-host (the host and plug-in do not differ). Prints the medians of RUNS alternating reports (wall time,
# erp-host's CPU), each statement's server time summed per database (auto_explain), and the
# scans of each database's plans: the gate must leave every index in use.
#
#   bench/role_gate_cost.sh BEFORE_BIN [BIN] [NOTES] [RUNS]
#   defaults: BIN build/release/bin, 10000 notes, 5 runs
#
# Without a server in the PG* environment it starts a throwaway one with pg_virtualenv; a
# server of one's own needs auto_explain and a log file (logging_collector) this user reads.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PGHOST:-}" ] && [ -z "${VAREK_GATE_INNER:-}" ]; then
  exec env VAREK_GATE_INNER=1 pg_virtualenv -t "$0" "$@"
fi
before_bin=$(cd "$1" && pwd)
bin=$(cd "${2:-$here/../build/release/bin}" && pwd)
notes=${3:-10000}
runs=${4:-5}
work=$(mktemp -d)
prefix="erp_gate_$$"
cleanup() {
  for db in before after; do
    dropdb --if-exists "${prefix}_$db" 2>/dev/null || true
    psql -q -d postgres -c "DROP ROLE IF EXISTS \"VAREK_USER@${prefix}_$db\"" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen VAREK_ROLE_PASSWORD=GATEROLE1 VAREK_DB_PASSWORD=gate-login \
  VAREK_DB_USER=GATETEST
server() { echo "postgresql:///${prefix}_$1"; }
for db in before after; do createdb --template=template0 --lc-collate=C --lc-ctype=C "${prefix}_$db"; done
for db in before after; do
  erpdb=$bin/erpdb; [ $db = after ] || erpdb=$before_bin/erpdb
  "$erpdb" create "$(server $db)" >/dev/null
  "$erpdb" seed "$(server $db)" --notes "$notes" --from 01/01/2026 --to 31/01/2026 >/dev/null
done
[ "$(psql -Atqd "${prefix}_after" -c "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'erpdb_varek%'")" = 5 ] ||
  { echo "$bin/erpdb made no gated database" >&2; exit 1; }
[ "$(psql -Atqd "${prefix}_before" -c "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'erpdb_varek%'")" = 0 ] ||
  { echo "$before_bin/erpdb made a gated database" >&2; exit 1; }

report() { # DATABASE PDF -> "wall cpu"
  /usr/bin/time -f '%e %U %S' -o "$2.time" \
    "$bin/erp-host" --db "$1" --pdf "$2" --from 01/01/2026 --to 31/01/2026 >"$2.log" 2>&1 ||
    { echo "report $2 failed:" >&2; cat "$2.log" >&2; return 1; }
  awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$2.time"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
page_text() { pdftotext -layout "$1" - | sed -E 's/Emiss.o: [0-9\/]+ [0-9:]+//' | tr -s ' '; }

for db in before after; do report "$(server $db)" "$work/warm.pdf" >/dev/null; done
: >"$work/before"; : >"$work/after"
for i in $(seq "$runs"); do
  for db in before after; do report "$(server $db)" "$work/$db.pdf" >>"$work/$db"; done
  echo "run $i: wall before $(tail -1 "$work/before" | cut -d' ' -f1) s, after $(tail -1 "$work/after" | cut -d' ' -f1) s"
done
diff <(page_text "$work/before.pdf") <(page_text "$work/after.pdf") >/dev/null ||
  echo "WARNING: the reports' pages differ"
col() { cut -d' ' -f"$2" "$work/$1" | median; }
echo "$notes notes, $runs runs each, medians: wall before $(col before 1) s, after $(col after 1) s;" \
  "erp-host CPU before $(col before 2) s, after $(col after 2) s"

# One more report of each with every statement's plan and server time in the server's log.
log=$(psql -Atqd postgres -c "SELECT current_setting('data_directory') || '/' || pg_current_logfile()")
# pg_virtualenv's server writes no log file of its own: its log is beside its configuration.
[ -f "$log" ] || log=$(ls "$(dirname "${PG_CLUSTER_CONF_ROOT:-/nonexistent}")"/log/*.log)
for db in before after; do
  psql -qd "${prefix}_$db" -c "ALTER DATABASE ${prefix}_$db SET session_preload_libraries = 'auto_explain'" \
    -c "ALTER DATABASE ${prefix}_$db SET auto_explain.log_min_duration = 0" \
    -c "ALTER DATABASE ${prefix}_$db SET auto_explain.log_analyze = on"
  start=$(wc -l <"$log")
  report "$(server $db)" "$work/plan.pdf" >/dev/null
  tail -n +"$((start + 1))" "$log" >"$work/$db.plans"
  ms=$(grep -o 'duration: [0-9.]* ms  plan' "$work/$db.plans" | awk '{s += $2} END {printf "%.0f", s}')
  echo "$db: $(grep -c 'duration: [0-9.]* ms  plan' "$work/$db.plans") statements, ${ms} ms on the server;" \
    "scans of ERP tables: $(grep -oE '(Seq Scan|Index Scan|Index Only Scan|Bitmap Index Scan|Bitmap Heap Scan) (using [^ ]+ )?on "[A-Z_]+"' "$work/$db.plans" |
      sed -E 's/ using [^ ]+//' | sort | uniq -c | awk '{n=$1; $1=""; printf "%s x%d;", $0, n}')"
done
