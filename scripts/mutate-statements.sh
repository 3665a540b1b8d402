#!/usr/bin/env bash
# Mutation check of the report's statements: puts each small fault of a table
# (scripts/statement-mutations.txt) into src/report/data/sql/*.sql, one at a time, rebuilds
# the test programs that run the statements, runs them on SQLite and on PostgreSQL and
# prints whether a test caught the fault. The statement's file is restored after each fault,
# and on any exit (failure, Ctrl-C).
#
# Usage: scripts/mutate-statements.sh [-c] [-t TABLE] [-o ID[,ID...]] [BUILD_DIR]
#   BUILD_DIR  a build folder configured as scripts/test.sh configures it (default build/test;
#              configured here when it has no CMakeCache.txt)
#   -t TABLE   the table of faults (default scripts/statement-mutations.txt)
#   -o IDS     only these faults
#   -c         only check that every fault of the table still applies to the statements
# Runs itself under pg_virtualenv (one throwaway server for the whole run, on a free port)
# unless PGHOST names a server already. Exits 0 when every fault is caught or explained as one that
# cannot change what the report prints, 1 when one survived, 2 on a usage or setup error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
self="$root/scripts/$(basename "$0")"
cd "$root"

arguments=("$@")
table="$root/scripts/statement-mutations.txt"
only=""
check_only=0
while getopts "ct:o:h" option; do
  case "$option" in
    c) check_only=1 ;;
    t) table=$(realpath "$OPTARG") ;;
    o) only=",$OPTARG," ;;
    *) sed -n '2,18p' "$self" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(realpath -m "${1:-build/test}")
sqldir="$root/src/report/data/sql"

# The programs that run the three statements: vreportdata compiles them in, and these are the
# test programs whose tests open them (the statements, the printed report, the window's run).
# Each stage runs with --gtest_fail_fast, the quick statement tests first.
targets=(report_data_tests report_filter_test)
stages=(
  "report_data_tests *Statements*:*RelatorioFilters*"
  "report_data_tests -*Statements*:*RelatorioFilters*"
  "report_filter_test *"
)

die() {
  echo "mutate-statements: $*" >&2
  exit 2
}

# --- the table ------------------------------------------------------------------------------
ids=() files=() about=() why=() froms=() tos=()
parse_table() {
  local line n=-1 lineno=0
  while IFS= read -r line || [[ -n "$line" ]]; do
    lineno=$((lineno + 1))
    case "$line" in
      '' | '#'*) continue ;;
    esac
    [[ "$line" == '== '* ]] || ((n >= 0)) || die "$table:$lineno: text before the first '== ID FILE'"
    case "$line" in
      '== '*)
        n=$((n + 1))
        read -r "ids[n]" "files[n]" <<<"${line#== }"
        [[ -n "${files[n]}" ]] || die "$table:$lineno: '== ID FILE' expected"
        about[n]="" why[n]="" froms[n]="" tos[n]=""
        ;;
      ':: '*) about[n]="${line#:: }" ;;
      '-- '*) why[n]="${why[n]:+${why[n]} }${line#-- }" ;;
      '- '*) froms[n]="${froms[n]:+${froms[n]}$'\n'}${line#- }" ;;
      '+ '*) tos[n]="${tos[n]:+${tos[n]}$'\n'}${line#+ }" ;;
      *) die "$table:$lineno: unknown line: $line" ;;
    esac
  done <"$table"
  ((n >= 0)) || die "$table: no faults"
}

# apply FILE FROM TO [NAME]: replaces FROM by TO in FILE; FROM must occur exactly once.
apply() {
  MUTATE_FROM="$2" MUTATE_TO="$3" perl -e '
    my ($file, $name) = @ARGV;
    open(my $in, "<", $file) or die "$file: $!\n";
    my $text = do { local $/; <$in> };
    close($in);
    my ($from, $to) = ($ENV{MUTATE_FROM}, $ENV{MUTATE_TO});
    my ($count, $at) = (0, -1);
    for (my $i = index($text, $from); $i >= 0; $i = index($text, $from, $i + length($from))) {
      $at = $i if $count++ == 0;
    }
    if ($count != 1) {
      print STDERR "the text occurs $count times in $name, not once:\n$from\n";
      exit 3;
    }
    substr($text, $at, length($from)) = $to;
    open(my $out, ">", $file) or die "$file: $!\n";
    print $out $text;
    close($out) or die "$file: $!\n";
  ' "$1" "${4:-$1}"
}

# --- restoring the statements ---------------------------------------------------------------
saved=$(mktemp -d)
mutated=""
restore() {
  if [[ -n "$mutated" ]]; then
    # A new time stamp, so that the build takes the restored text again.
    cp "$saved/$(basename "$mutated")" "$mutated"
    mutated=""
  fi
}
cleanup() {
  local status=$?
  restore
  rm -rf "$saved"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "mutate-statements: interrupted; the statements are restored" >&2; exit 130' INT TERM

# --- building and testing -------------------------------------------------------------------
log="$build/mutate-statements.log"
# build_targets TARGET...
build_targets() {
  CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 \
    cmake --build "$build" -j 2 --target "$@" >>"$log" 2>&1
}

# The environment ctest gives the test programs (sanitizer options, offscreen Qt, folders).
test_env=()
read_test_env() {
  local properties
  properties=$(find "$build/tests" -name 'report_data_tests_properties.cmake' | head -n 1)
  [[ -n "$properties" ]] || die "no test properties in $build (not a test build?)"
  local list
  list=$(sed -n 's/.*ENVIRONMENT "\(.*\)")$/\1/p' "$properties")
  [[ -n "$list" ]] || die "$properties: no ENVIRONMENT"
  IFS=';' read -r -a test_env <<<"$list"
}

# run_tests: sets `result` to the first failed test ("program: test"), empty when all pass.
# Builds each program before its first stage, so that a fault caught by the first program
# does not wait for the others to link.
run_tests() {
  local stage program filter output status built=" "
  result=""
  for stage in "${stages[@]}"; do
    program=${stage%% *}
    filter=${stage#* }
    if [[ "$built" != *" $program "* ]]; then
      build_targets "$program" || die "the build of $program failed; see $log"
      built+="$program "
    fi
    status=0
    output=$(env "${test_env[@]}" VAREK_REQUIRE_POSTGRES=1 timeout 900 \
      "$build/bin/$program" --gtest_fail_fast --gtest_brief=1 "--gtest_filter=$filter" 2>&1) ||
      status=$?
    echo "$output" >>"$log"
    if ((status != 0)); then
      local failed
      failed=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' <<<"$output" | head -n 1)
      result="$program: ${failed:-exit status $status}"
      return
    fi
  done
}

# --- the run --------------------------------------------------------------------------------
parse_table
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1 && ! git -C "$root" diff --quiet -- "$sqldir"; then
  die "src/report/data/sql differs from the commit (a fault left by a killed run?): check it with git diff"
fi
for file in "$sqldir"/*.sql; do
  cp -p "$file" "$saved/"
done

# Every fault applies to the statements as they are, before anything is built.
chosen=()
for i in "${!ids[@]}"; do
  [[ -z "$only" || "$only" == *",${ids[i]},"* ]] || continue
  file="$sqldir/${files[i]}"
  [[ -f "$file" ]] || die "${ids[i]}: no file ${files[i]}"
  cp -p "$saved/${files[i]}" "$saved/check.sql"
  apply "$saved/check.sql" "${froms[i]}" "${tos[i]}" "${files[i]}" || die "${ids[i]}: no longer applies to ${files[i]}"
  chosen+=("$i")
done
rm -f "$saved/check.sql"
((${#chosen[@]} > 0)) || die "no fault chosen"
if ((check_only)); then
  echo "${#chosen[@]} faults apply"
  exit 0
fi

if [[ -z "${PGHOST:-}" ]]; then
  command -v pg_virtualenv >/dev/null || die "pg_virtualenv not found (package postgresql-common)"
  # A port of its own: pg_virtualenv's first free one from 5432 races with other runs.
  port=$((20000 + RANDOM % 10000))
  while ss -Htln "sport = :$port" | grep -q .; do
    port=$((20000 + RANDOM % 10000))
  done
  PGPORT=$port exec pg_virtualenv -t "$self" "${arguments[@]}"
fi


if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DVAREK_SANITIZE=ON -DVAREK_BENCH=OFF \
    -DVAREK_WARNINGS_AS_ERRORS=ON >/dev/null
fi
: >"$log"
echo "building ${targets[*]} in $build (log: $log)"
build_targets "${targets[@]}" || die "the build failed; see $log"
read_test_env
echo "running the tests on the statements as they are"
run_tests
[[ -z "$result" ]] || die "a test fails without any fault: $result; see $log"

caught=0 explained=0 survived=0
for i in "${chosen[@]}"; do
  file="$sqldir/${files[i]}"
  printf '%-32s ' "${ids[i]}"
  started=$SECONDS
  mutated="$file"
  apply "$file" "${froms[i]}" "${tos[i]}"
  echo "=== ${ids[i]}" >>"$log"
  run_tests
  restore
  printf '%4ds  ' $((SECONDS - started))
  if [[ -n "$result" ]]; then
    caught=$((caught + 1))
    echo "caught by $result"
  elif [[ -n "${why[i]}" ]]; then
    explained=$((explained + 1))
    echo "survived (explained: ${why[i]})"
  else
    survived=$((survived + 1))
    echo "survived: ${about[i]}"
  fi
done

echo "rebuilding with the statements as they are"
build_targets "${targets[@]}" || die "the final build failed; see $log"
echo "${#chosen[@]} faults: $caught caught, $explained survived as explained, $survived survived"
((survived == 0))
