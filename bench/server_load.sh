#!/usr/bin/env bash
# Many workstations, one server: REPORTS batch reports at once against one PostgreSQL database
# while an `erpdb import` of NOTES more notes (with their tax lines) commits into the same
# month; then one report on the server against the same data in a file.
#
#   bench/server_load.sh [BIN_DIR] [NOTES] [REPORTS]   defaults: build/release/bin 10000 8
#
# BIN_DIR holds erp-host and erpdb. Without a server in the PG* environment it starts a
# throwaway one with pg_virtualenv. Each report's "Totais:" accounting value must equal the
# summary by CFOP's total: both come from one snapshot, so an import committing between the
# detail statement and the summary cannot split them. Prints the wall time of one report alone
# and of REPORTS at once, and the server/file ratio of one report (CPU of erp-host and wall).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PGHOST:-}" ] && [ -z "${VAREK_LOAD_INNER:-}" ]; then
  exec env VAREK_LOAD_INNER=1 pg_virtualenv -t "$0" "$@"
fi
bin=$(cd "${1:-$here/../build/release/bin}" && pwd)
notes=${2:-10000}
reports=${3:-8}
work=$(mktemp -d)
name="erp_load_$$"
cleanup() {
  dropdb --if-exists "$name" 2>/dev/null || true
  psql -q -d postgres -c "DROP ROLE IF EXISTS \"VAREK_USER@$name\"" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Its own login: logins belong to the whole server, which other test runs may share.
export QT_QPA_PLATFORM=offscreen VAREK_ROLE_PASSWORD=LOADROLE1 VAREK_DB_PASSWORD=load-login \
  VAREK_DB_USER=LOADTEST
period=(--from 01/01/2026 --to 31/01/2026)
createdb "$name"
server="postgresql:///$name"
file="$work/erp.db"
for target in "$server" "$file"; do
  "$bin/erpdb" create "$target" >/dev/null
  "$bin/erpdb" seed "$target" --notes "$notes" "${period[@]}" >/dev/null
done

# The import: the notes and tax lines of a second seed, under keys the first one never uses.
extra="$work/extra.db"
"$bin/erpdb" create "$extra" >/dev/null
"$bin/erpdb" seed "$extra" --seed 2 --notes "$notes" "${period[@]}" >/dev/null
"$bin/erpdb" sql "$extra" --csv >"$work/notes.csv" \
  "SELECT SEQUENCIAL_NOTA_ENTRADA + 100000000 SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA + 500000000
          NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR,
          CODIGO_CLIENTE, TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') DATA_CRIACAO,
          TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') DATA_ENTRADA,
          TO_CHAR(DATA_LIVRO, 'DD/MM/YYYY') DATA_LIVRO, VALOR_TOTAL, SITUACAO, ORIGEM
     FROM VAREK_MAT.NOTA_ENTRADA"
"$bin/erpdb" sql "$extra" --csv >"$work/taxes.csv" \
  "SELECT SEQUENCIAL_TRIBUTACAO + 100000000 SEQUENCIAL_TRIBUTACAO,
          SEQUENCIAL_NOTA_ENTRADA + 100000000 SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO,
          CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA,
          ALIQUOTA_ICMS_CORRESP, IMPOSTO_CREDITADO, OBSERVACOES
     FROM VAREK_MAT.TRIBUTACAO_ENTRADA"

report() { # DATABASE PDF -> "wall cpu" on stdout; the report's messages in PDF.log
  /usr/bin/time -f '%e %U %S' -o "$2.time" \
    "$bin/erp-host" --db "$1" --pdf "$2" "${period[@]}" >"$2.log" 2>&1 ||
    { echo "report $2 failed:" >&2; cat "$2.log" >&2; return 1; }
  awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$2.time"
}
consistent() { # PDF -> the accounting value of "Totais:" and of the summary's "Total" row
  pdftotext -layout "$1" - | awk '
    /^ *Totais:/ { totais = $2 }
    /^ *Total +[0-9]/ { total = $2 }
    END { print totais, total; exit !(totais != "" && totais == total) }'
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

report "$server" "$work/warm.pdf" >/dev/null # the server's caches, as a working day has them
for i in 1 2 3; do report "$server" "$work/server$i.pdf"; done >"$work/server.times"
for i in 1 2 3; do report "$file" "$work/file$i.pdf"; done >"$work/file.times"

start=$(date +%s%N)
{
  "$bin/erpdb" import "$server" VAREK_MAT.NOTA_ENTRADA "$work/notes.csv" &&
    "$bin/erpdb" import "$server" VAREK_MAT.TRIBUTACAO_ENTRADA "$work/taxes.csv"
} >"$work/import.log" 2>&1 &
importer=$!
pids=()
for i in $(seq "$reports"); do
  report "$server" "$work/load$i.pdf" >"$work/load$i.times" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
wait "$importer" || { echo "import failed:" >&2; cat "$work/import.log" >&2; exit 1; }
end=$(date +%s%N)
[ "$failed" = 0 ] || exit 1

bad=0
for i in $(seq "$reports"); do
  if ! totals=$(consistent "$work/load$i.pdf"); then
    echo "report $i: totals and summary differ: $totals" >&2
    bad=1
  fi
done
[ "$bad" = 0 ] || exit 1
after=$(report "$server" "$work/after.pdf")
consistent "$work/after.pdf" >/dev/null || { echo "the report after the import differs" >&2; exit 1; }

one_wall=$(cut -d' ' -f1 "$work/server.times" | median)
one_cpu=$(cut -d' ' -f2 "$work/server.times" | median)
file_wall=$(cut -d' ' -f1 "$work/file.times" | median)
file_cpu=$(cut -d' ' -f2 "$work/file.times" | median)
echo "notes $notes, $reports reports at once during the import: all succeeded, each PDF's totals equal its summary"
awk -v a="$one_wall" -v b="$(((end - start) / 1000000))e-3" -v n="$reports" \
  'BEGIN {printf "wall: one report %.2f s; %d reports at once (with the import) %.2f s = %.2f x one\n", a, n, b, b/a}'
awk -v sw="$one_wall" -v fw="$file_wall" -v sc="$one_cpu" -v fc="$file_cpu" \
  'BEGIN {printf "one report, server / file: wall %.2f / %.2f s = %.2f; erp-host CPU %.2f / %.2f s = %.2f\n", sw, fw, sw/fw, sc, fc, sc/fc}'
echo "after the import: ${after% *} s wall"
