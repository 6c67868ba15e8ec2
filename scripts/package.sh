#!/usr/bin/env bash
# Builds a release and makes the Debian package with CPack, checks it with lintian, then unpacks
# it into a scratch root and runs the programs' --version from there.
#   scripts/package.sh            -> build/package/kiv1_VERSION_ARCH.deb
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh" --package
dir="$top/build/package"

# The compiler and linker flags of Debian's own packages (hardening included).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags=$(dpkg-buildflags --get CXXFLAGS) cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIV_SANITIZE=OFF -DKIV_TESTS=OFF \
  -DKIV_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_DOCDIR=share/doc/kiv1 \
  -DKIV_SYSTEMD_UNITDIR=/lib/systemd/system -DCMAKE_STRIP="$top/desktop/debian/strip" \
  -DCMAKE_CXX_FLAGS_RELEASE="$cflags $cppflags -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$dir" ${KIV_JOBS:+-j "$KIV_JOBS"}
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/kiv1_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "lintian:"
lintian --info --display-info "$deb" || { echo "lintian reports errors" >&2; exit 1; }

# The package's programs from a scratch root, without a display or settings.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for p in kivtool KIV1APP; do env -i HOME="$root" "$root/usr/bin/$p" --version; done
