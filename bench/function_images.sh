#!/usr/bin/env bash
# Every function's window image at the same demo records and the file viewer's image of the test
# recording (bench/function_images), from this tree's
# release build, into DIR; then, when given, compared pixel by pixel with the images in OTHER (from
# another build, say before a change to the drawing). Exits 1 on a difference.
#   bench/function_images.sh DIR [OTHER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 DIR [OTHER]" >&2; exit 2; }
"$top/scripts/build.sh" bench >/dev/null
windir=$(mktemp -d)
trap 'rm -rf "$windir"' EXIT
mkdir -p "$windir/ports"
# Ports that name no device: every function starts in demo mode.
for n in 1 2 3 4; do echo "$windir/no-such-device" >"$windir/ports/COM$n"; done
export KIV1_WINDIR="$windir" QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 QT_SCALE_FACTOR=1
"$top/build/bench/bench/function_images" shoot "$1" 2>/dev/null
"$top/build/bench/bench/function_images" viewer "$1" "$top/tests/analyser/data/recording.erl" 2>/dev/null
[ $# -lt 2 ] || "$top/build/bench/bench/function_images" compare "$2" "$1" 2>/dev/null
