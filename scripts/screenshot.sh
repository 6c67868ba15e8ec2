#!/usr/bin/env bash
# Runs a program on a private virtual screen and photographs the screen:
#   scripts/screenshot.sh OUT.png [-w SECONDS] [-k KEYS] -- PROGRAM [ARGS...]
# -w: wait before the picture (default 2); -k: keys typed first with xdotool, if installed
# (for example "alt+o" to open a menu). The program is stopped afterwards. KIV1_WINDIR defaults
# to a temporary directory, so no settings of the user are touched.
set -euo pipefail
out=${1:?usage: $0 OUT.png [-w SECONDS] [-k KEYS] -- PROGRAM [ARGS...]}
shift
wait_s=2 keys=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    -w) wait_s=$2; shift 2 ;;
    -k) keys=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ "${1:-}" = "--" ] && shift
[ $# -gt 0 ] || { echo "no program given" >&2; exit 2; }

# A free display number.
d=70
while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tmp=$(mktemp -d)
cleanup() {
  [ -n "${prog:-}" ] && kill "$prog" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done

export DISPLAY=:$d KIV1_WINDIR=${KIV1_WINDIR:-$tmp} ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$@" &
prog=$!
sleep "$wait_s"
if [ -n "$keys" ]; then
  if command -v xdotool >/dev/null; then xdotool key $keys; sleep 0.5
  else echo "xdotool is not installed: keys not typed" >&2; fi
fi
import -window root "$out"
echo "$out"
