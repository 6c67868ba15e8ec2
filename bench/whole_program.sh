#!/usr/bin/env bash
# Whole-program figures of KIV1APP (in process, driven by bench/kiv1_driver) against kivunit at
# the full record rate, on a private virtual screen: the first painted frame after the start, the
# CPU share of each function over SECONDS (default 60), resident memory and descriptors, the pixels
# each paint copies; the time from each record's last byte leaving kivunit to its pixels in the
# window's image over PIXEL_SECONDS (default 20) per function, kivunit writing byte by byte; then
# one start of every program against the link's physical floor. Prints figures; asserts nothing.
#   bench/whole_program.sh [SECONDS [PIXEL_SECONDS]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
pixel_secs=${2:-20}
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
# Record to pixels: kivunit stamps each record's last byte (its timeline), KIV1APP's probe its reads,
# takes, drawings and flushes; bench/record_pixels pairs them.
echo "Record to pixels over $pixel_secs s per function:"
echo "  a record's pixels: what the function drew after taking the record's last byte and before"
echo "  taking the next byte, shown when all of it is in the window's image (flushed to the X server);"
echo "  a record after which the function drew nothing has no pixels and is counted apart."
declare -A draws=(
  [rms]="the two bars with their figures, for every accepted record"
  [peak]="the two bars with their hold marks and figures, for every accepted record"
  [analyser]="the live meter, every third record, and the new time step's column"
  [chstatus]="the decoded channel status table, for every accepted record"
  [modifier]="the table, when a record changes it and on every 14th record"
)
for f in rms peak analyser chstatus modifier; do
  rm -rf "$work/windir" && mkdir -p "$work/windir/ports"
  # Byte by byte, as a real line delivers them: the notification threshold's wait is then real.
  "$bin/kivunit" --link "$work/windir/unit.tty" --timeline "$work/timeline" --max-secs $((pixel_secs + 30)) \
    --byte-paced </dev/null >/dev/null 2>&1 &
  unit=$!
  for _ in $(seq 50); do [ -e "$work/windir/unit.tty" ] && break; sleep 0.1; done
  ln -s "$work/windir/unit.tty" "$work/windir/ports/COM2"
  KIV1_WINDIR="$work/windir" KIV_PIXEL_PROBE="$work/pixels" DISPLAY=:$d \
    "$bin/bench/kiv1_driver" cpu "$f" "$pixel_secs" >/dev/null 2>&1 || echo "  $f: the run failed"
  kill $unit 2>/dev/null || true
  wait $unit 2>/dev/null || true
  echo "  $f draws ${draws[$f]} (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  "$bin/bench/record_pixels" "$f" "$work/timeline" "$work/pixels" | sed "s/^/    /"
done
echo "Function starts against the physical floor:"
"$bin/bench/link_start_bench" 2>&1 | sed "s/^/  /"
