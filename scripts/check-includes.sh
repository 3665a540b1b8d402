#!/usr/bin/env bash
# Checks the dependency rule between the folders of src/: no cycle between folders (no folder
# includes a folder that includes it back, directly or through others), src/platform/*
# includes nothing outside src/platform, and the core and the database layer need no windows:
# they include no other platform folder but the core, and of Qt only QtCore's headers
# (VAREK_QTCORE_INCLUDE names that folder; found under /usr/include otherwise). And the
# platform knows no product: no source or document under src/platform names the product's
# prefix in any letter case (its schemas, settings and variables all carry it) or its database
# tool; the product hands such names in. CMake files are left out: the build's own helpers
# carry the repository's prefix. Prints each folder edge with -v.
set -euo pipefail
src="$(cd "$(dirname "$0")/../src" && pwd)"
cd "$src"

edges="$(
  find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | while read -r file; do
    from="$(dirname "$file")"
    sed -nE 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"(.+)/[^/]+"|\1|p' "$file" |
      while read -r to; do
        if [[ -d "$to" && "$to" != "$from" ]]; then
          echo "$from $to"
        fi
      done
  done | sort -u
)"

[[ "${1:-}" == "-v" ]] && echo "$edges"

status=0
if ! printf '%s\n' "$edges" | tsort >/dev/null 2>"${TMPDIR:-/tmp}/check-includes.$$"; then
  echo "folders of src/ include each other in a cycle:" >&2
  grep -v '^tsort: -: input contains a loop:' "${TMPDIR:-/tmp}/check-includes.$$" |
    sed 's/^tsort: /  /' >&2
  status=1
fi
rm -f "${TMPDIR:-/tmp}/check-includes.$$"

upward="$(printf '%s\n' "$edges" | awk '$1 ~ /^platform\// && $2 !~ /^platform\//')"
if [[ -n "$upward" ]]; then
  echo "src/platform includes folders above it:" >&2
  printf '  %s -> %s\n' $upward >&2
  status=1
fi
windowed="$(printf '%s\n' "$edges" | awk '($1 == "platform/core" || $1 == "platform/db") && $2 != "platform/core"')"
if [[ -n "$windowed" ]]; then
  echo "the core and the database layer include folders beyond the core:" >&2
  printf '  %s -> %s\n' $windowed >&2
  status=1
fi

named="$(grep -rniE 'varek|erpdb' platform --exclude=CMakeLists.txt || true)"
if [[ -n "$named" ]]; then
  echo "src/platform names the product (it is handed in by the product):" >&2
  printf '%s\n' "$named" | sed 's/^/  /' >&2
  status=1
fi

qtcore="${VAREK_QTCORE_INCLUDE:-$(find /usr/include -maxdepth 3 -type d -path '*qt6/QtCore' | head -n 1)}"
if [[ -z "$qtcore" || ! -d "$qtcore" ]]; then
  echo "QtCore's headers not found: set VAREK_QTCORE_INCLUDE" >&2
  exit 1
fi
for file in platform/core/* platform/db/*; do
  sed -nE 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]+)>.*|\1|p' "$file" |
    while read -r header; do
      [[ -e "$qtcore/$header" ]] || echo "  $file includes <$header>, not a QtCore header" >&2
    done
done 2>"${TMPDIR:-/tmp}/check-includes-qt.$$"
if [[ -s "${TMPDIR:-/tmp}/check-includes-qt.$$" ]]; then
  echo "the core and the database layer include Qt headers beyond QtCore:" >&2
  cat "${TMPDIR:-/tmp}/check-includes-qt.$$" >&2
  status=1
fi
rm -f "${TMPDIR:-/tmp}/check-includes-qt.$$"
exit $status
