#!/usr/bin/env bash
# Checks the dependency rule between the folders of src/: no cycle between folders (no folder
# includes a folder that includes it back, directly or through others), and src/platform/*
# includes nothing outside src/platform. Prints each folder edge with -v.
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
exit $status
