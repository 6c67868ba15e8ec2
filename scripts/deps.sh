#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# scripts/deps.sh --package also installs what making the Debian package needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core poppler-utils dbus-daemon desktop-file-utils libglib2.0-bin
  libasound2-dev ser2net
  libcups2-dev cups-daemon cups-client
  clang libclang-rt-14-dev
  prometheus-cpp-dev prometheus qt6-svg-dev
  appstream shared-mime-info libglib2.0-bin groff-base
)
[ "${1:-}" = --package ] && packages+=(dpkg-dev lintian file)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo_cmd=(sudo); else
    echo "Packages missing and no sudo: install ${missing[*]} as root." >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq </dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
