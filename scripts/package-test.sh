#!/usr/bin/env bash
# Installs the Debian package on this machine as CI does (as root), runs the installed
# erp-host in batch mode on a fresh demo database and erpdb --version, checks the manual pages
# and the desktop entry, then removes the package and whatever it pulled in, leaving the
# machine's packages and files as they were. Skipped when not root.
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

deb=$(VAREK_PACKAGE_DIR="$work" "$root/scripts/package.sh" | tail -n 1)
echo "package test: installing $(basename "$deb")"
installed >"$work/packages.before"
restore() {
  apt-get remove -y -qq erp-host >/dev/null 2>&1 || true
  # What the install pulled in goes again.
  installed | comm -13 "$work/packages.before" - | xargs -r apt-get purge -y -qq >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap restore EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install"; }
dpkg-query -L erp-host | sort >"$work/files"
private=$(dirname "$(grep '/libR50217_QX40661.so$' "$work/files")")
[ -n "$private" ] || fail "the package holds no plug-in"

# The programs and their manual pages from the PATH.
[ "$(command -v erp-host)" = /usr/bin/erp-host ] || fail "erp-host is not /usr/bin/erp-host"
[ "$(command -v erpdb)" = /usr/bin/erpdb ] || fail "erpdb is not /usr/bin/erpdb"
version=$(erp-host --version | head -n 1)
[[ "$version" =~ ^erp-host\ [0-9]+\.[0-9]+ ]] || fail "erp-host --version said '$version'"
erpdb --version | head -n 1 | grep -Eq '^erpdb [0-9]+\.[0-9]+' || fail "erpdb --version"
for page in erp-host erpdb; do
  man -w "$page" | grep -q "^/usr/share/man/man1/$page.1" || fail "man -w $page"
  MANWIDTH=80 man "$page" 2>/dev/null | grep -q -- "--version" || fail "man $page has no --version"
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
pdftotext "$work/r.pdf" - | grep -q "Entradas" || fail "the PDF holds no report"
written=$(snapshot)
[ -z "$written" ] || fail "written under the installation folders: $written"
echo "package test: the installed erp-host wrote the demo report ($(pdfinfo "$work/r.pdf" | awk '/^Pages/ {print $2}') pages)"

# Removing the package leaves none of its files.
apt-get remove -y -qq erp-host >/dev/null 2>&1 || fail "apt-get remove"
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then fail "left behind: $path"; fi
done <"$work/files"
[ ! -e "$private" ] || fail "left behind: $private"
installed | comm -13 "$work/packages.before" - | xargs -r apt-get purge -y -qq >/dev/null 2>&1
installed | cmp -s "$work/packages.before" - || fail "the machine's packages differ from before"
echo "package test: passed (installed, ran, removed; the machine's packages are as before)"
