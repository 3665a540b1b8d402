#!/usr/bin/env bash
# Builds the Debian package erp-host_VERSION_ARCH.deb (cpack -G DEB) from the run build's
# configuration, installed under /usr, and puts it in the current folder (or VAREK_PACKAGE_DIR).
# Prints the package's path on its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "${VAREK_PACKAGE_DIR:-$PWD}")

"$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

build=${VAREK_RUN_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAREK_TESTS=OFF \
  -DVAREK_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"

staging="$build/package"
rm -rf "$staging"
(cd "$build" && cpack -G DEB -B "$staging" >&2)
shopt -s nullglob
debs=("$staging"/erp-host_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package.sh: cpack made no single erp-host package in $staging" >&2
  exit 1
fi
mkdir -p "$out"
mv -f "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
