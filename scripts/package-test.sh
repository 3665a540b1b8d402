#!/usr/bin/env bash
# Installs the Debian package on this machine as CI does (as root), runs the installed
# erp-host in batch mode on a fresh demo database and erpdb --version, checks the manual pages
# and the desktop entry, then removes the package and whatever it pulled in, leaving the
# machine's packages and files as they were. Skipped when not root. VAREK_PACKAGE_DEB tests a
# package built before instead of building one (scripts/package.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: skipped, installing a package needs root (CI runs it as root)."
  exit 0
fi
if dpkg-query -W -f='${Status}' erp-host 2>/dev/null | grep -q "install ok installed"; then
  echo "package test: skipped, erp-host is installed on this machine already and stays as it is."
  exit 0
fi

work=$(mktemp -d)
fail() {
  echo "package test: FAILED: $*" >&2
  exit 1
}
installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^[ih]i/ {print $2}' | sort; }

deb=${VAREK_PACKAGE_DEB:-$(VAREK_PACKAGE_DIR="$work" "$root/scripts/package.sh" | tail -n 1)}
deb=$(realpath "$deb")
echo "package test: installing $(basename "$deb")"
# apt-get waits for another package manager to finish rather than failing.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq)
installed >"$work/packages.before"
touch "$work/pulled"
restore() {
  "${apt[@]}" purge erp-host >/dev/null 2>&1 || true
  # What the install pulled in goes again.
  xargs -r "${apt[@]}" purge <"$work/pulled" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap restore EXIT
"${apt[@]}" install --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed | comm -13 "$work/packages.before" - | grep -vx erp-host >"$work/pulled" || true
[ ! -s "$work/pulled" ] || echo "package test: the install pulled in $(wc -l <"$work/pulled") packages"
dpkg-query -L erp-host | sort >"$work/files"
plugin=$(grep '/libR50217_QX40661.so$' "$work/files") || fail "the package holds no plug-in"
private=$(dirname "$plugin")

# The programs and their manual pages from the PATH.
[ "$(command -v erp-host)" = /usr/bin/erp-host ] || fail "erp-host is not /usr/bin/erp-host"
[ "$(command -v erpdb)" = /usr/bin/erpdb ] || fail "erpdb is not /usr/bin/erpdb"
# Outputs are read whole first: grep -q ending a pipe early would fail it under pipefail.
version=$(erp-host --version)
version=${version%%$'\n'*}
[[ "$version" =~ ^erp-host\ [0-9]+\.[0-9]+ ]] || fail "erp-host --version said '$version'"
grep -Eq '^erpdb [0-9]+\.[0-9]+' <<<"$(erpdb --version)" || fail "erpdb --version"
for page in erp-host erpdb; do
  grep -q "^/usr/share/man/man1/$page.1" <<<"$(man -w "$page")" || fail "man -w $page"
  grep -q -- "--version" <<<"$(MANWIDTH=80 man "$page" 2>/dev/null)" || fail "man $page has no --version"
done
desktop-file-validate /usr/share/applications/erp-host.desktop || fail "the desktop entry"
echo "package test: $version, erpdb, manual pages and desktop entry installed"

# A fresh user runs the installed erp-host: the demo database goes to the user's data folder,
# nothing is written under the installation folders.
snapshot() { find "$private" /usr/bin -newer "$work/files" -print 2>/dev/null | sort; }
touch "$work/files"
sleep 1
home="$work/home"
mkdir -p "$home" && mkdir -m 700 "$work/run"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 \
  erp-host --pdf r.pdf --from 01/01/2026 --to 31/01/2026) || fail "the installed erp-host --pdf"
[ -s "$home/.local/share/erp-host/erp-demo.db" ] || fail "no demo database in the user's data folder"
pdftotext -l 1 "$work/r.pdf" "$work/r.txt" && grep -q "Entradas" "$work/r.txt" || fail "the PDF holds no report"
written=$(snapshot)
[ -z "$written" ] || fail "written under the installation folders: $written"
echo "package test: the installed erp-host wrote the demo report ($(pdfinfo "$work/r.pdf" | awk '/^Pages/ {print $2}') pages)"

# Removing the package leaves none of its files.
"${apt[@]}" remove erp-host >/dev/null 2>&1 || fail "apt-get remove"
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then fail "left behind: $path"; fi
done <"$work/files"
[ ! -e "$private" ] || fail "left behind: $private"
# No configuration either: dpkg forgets the package on removal.
! dpkg-query -W erp-host >/dev/null 2>&1 || fail "apt-get remove left erp-host in dpkg's records"
xargs -r "${apt[@]}" purge <"$work/pulled" >/dev/null 2>&1
left=$(installed | comm -12 - <(sort -u "$work/pulled" <(echo erp-host)))
[ -z "$left" ] || fail "left installed: $left"
echo "package test: passed (installed, ran, removed with what it pulled in)"
