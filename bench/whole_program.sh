#!/usr/bin/env bash
# Whole-program figures of KIV1APP (in process, driven by bench/kiv1_driver) against kivunit at
# the full record rate, on a private virtual screen: the first painted frame after the start, the
# CPU share of each function over SECONDS (default 60), resident memory and descriptors, the pixels
# each paint copies; then one start of every program against the link's physical floor. Prints
# figures; asserts nothing.   bench/whole_program.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
"$top/scripts/build.sh" bench >/dev/null
bin="$top/build/bench"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
d=85
while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done

for f in none rms peak analyser chstatus modifier; do
  rm -rf "$work/windir" && mkdir -p "$work/windir/ports"
  "$bin/kivunit" --link "$work/windir/unit.tty" --max-secs $((secs + 30)) </dev/null >/dev/null 2>&1 &
  unit=$!
  for _ in $(seq 50); do [ -e "$work/windir/unit.tty" ] && break; sleep 0.1; done
  ln -s "$work/windir/unit.tty" "$work/windir/ports/COM2"
  unit_cpu0=$(awk '{print $14 + $15}' /proc/$unit/stat)
  KIV1_WINDIR="$work/windir" KIV_PAINT_PROBE=1 DISPLAY=:$d "$bin/bench/kiv1_driver" cpu "$f" "$secs" 2>&1 |
    grep -E "paint probe|cpu|running" | sed "s/^/  /"
  unit_cpu=$(( $(awk '{print $14 + $15}' /proc/$unit/stat) - unit_cpu0 ))
  echo "  kivunit: $(awk "BEGIN { printf \"%.2f\", 100 * $unit_cpu / $(getconf CLK_TCK) / $secs }") % of a core"
  kill $unit 2>/dev/null || true
  wait $unit 2>/dev/null || true
done
echo "Function starts against the physical floor:"
"$bin/bench/link_start_bench" 2>&1 | sed "s/^/  /"
