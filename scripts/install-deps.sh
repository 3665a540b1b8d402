#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the run need.
# Idempotent: installs only what is missing, with at most one apt-get update.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-tools-dev qt6-l10n-tools
  libsqlite3-dev libxlsxwriter-dev nlohmann-json3-dev libgtest-dev libgmock-dev libcsv-dev
  libdeflate-dev nettle-dev
  clang libclang-rt-14-dev
  poppler-utils xvfb xauth fonts-liberation2 qt6-translations-l10n
  help2man desktop-file-utils
  python3-openpyxl python3-reportlab valgrind libc6-dbg
  libpq-dev postgresql postgresql-common
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
