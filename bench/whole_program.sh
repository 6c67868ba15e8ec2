#!/usr/bin/env bash
# Whole-program figures of KIV1APP (in process, driven by bench/kiv1_driver) against kivunit writing
# byte by byte as a real line does, on a private virtual screen, each beside its target:
# - the CPU share of each function over SECONDS (default 60) with a steady tone and with noise,
#   measured side by side with bench/floor (the least a Qt program does to show the RMS meter's
#   records, on a unit of its own) in the same run, and the ratio; wake-ups per second;
# - resident memory with the window at 960x768 and at 3840x2160; the first painted frame;
# - the time from each record's last byte leaving kivunit to its pixels in the window's image over
#   PIXEL_SECONDS (default 20) per function;
# - one start of every program against the link's physical floor.
# Prints figures; asserts nothing.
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
  # The screens were started in command substitutions: their pids are in files.
  for f in "$work"/screen.*.pid; do [ -e "$f" ] && kill "$(cat "$f")" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# A virtual screen: its display number. The program's window takes three quarters of it.
screen() {
  local d=85
  while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
  Xvfb :$d -screen 0 "$1" -nolisten tcp >/dev/null 2>&1 &
  echo $! >"$work/screen.$d.pid"
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
  echo $d
}
d=$(screen 1280x1024x24)   # a 960x768 window
big=$(screen 5120x2880x24) # a 3840x2160 window
# A unit of its own behind COM2 of a fresh Windows directory DIR, byte-paced; its pid in $unit.
start_unit() {
  local dir=$1
  shift
  rm -rf "$dir" && mkdir -p "$dir/ports"
  "$bin/kivunit" --link "$dir/unit.tty" --byte-paced "$@" </dev/null >/dev/null 2>&1 &
  unit=$!
  for _ in $(seq 50); do [ -e "$dir/unit.tty" ] && break; sleep 0.1; done
  ln -s "$dir/unit.tty" "$dir/ports/COM2"
}
field() { grep -oP "$1" "$2" | head -1 || true; }

echo "CPU share over $secs s per function, kivunit byte-paced; KIV1APP and bench/floor side by side"
echo "  targets: a steady tone (sine -20 dBFS) <= 0.30 % of a core in every function; noise (-10 dBFS)"
echo "  <= 1.3 x the floor"
declare -A rss first_frame
for signal in steady:sine:-20 moving:noise:-10; do
  kind=${signal%%:*}
  level=${signal#*:}
  for f in none rms peak analyser chstatus modifier; do
    start_unit "$work/app" --left "$level" --right "$level" --max-secs $((secs + 40))
    app_unit=$unit
    start_unit "$work/floor" --left "$level" --right "$level" --max-secs $((secs + 40))
    floor_unit=$unit
    KIV1_WINDIR="$work/app" KIV_PAINT_PROBE=1 DISPLAY=:$d "$bin/bench/kiv1_driver" cpu "$f" "$secs" \
      >"$work/app.out" 2>&1 &
    app=$!
    KIV1_WINDIR="$work/floor" DISPLAY=:$d "$bin/bench/floor" "$secs" >"$work/floor.out" 2>&1 &
    floor=$!
    wait $app || echo "  $f: KIV1APP's run failed"
    wait $floor || echo "  $f: the floor's run failed"
    kill $app_unit $floor_unit 2>/dev/null || true
    wait $app_unit $floor_unit 2>/dev/null || true
    a=$(field "$f: cpu \K[0-9.]+" "$work/app.out")
    b=$(field "floor: cpu \K[0-9.]+" "$work/floor.out")
    [ -n "$a" ] && [ -n "$b" ] || { echo "  $f $kind: no figures"; cat "$work/app.out" "$work/floor.out" | sed "s/^/    /"; continue; }
    ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
    if [ "$kind" = steady ]; then
      target="<= 0.30 %: $(awk -v a="$a" 'BEGIN { if (a <= 0.30) print "met"; else print "MISSED" }')"
    else
      target="<= 1.3 x the floor: $(awk -v r="$ratio" 'BEGIN { if (r <= 1.3) print "met"; else print "MISSED" }')"
    fi
    printf "  %-8s %-6s KIV1APP %5.2f %%  floor %5.2f %%  ratio %5.2f  (%s)\n" "$f" "$kind" "$a" "$b" "$ratio" "$target"
    printf "  %-8s %-6s wake-ups: KIV1APP %s per s (its serial reader %s per s), floor %s per s\n" "" "" \
      "$(field "wake-ups \K[0-9.]+" "$work/app.out")" "$(field "serial reader \K[0-9.]+" "$work/app.out")" \
      "$(field "wake-ups \K[0-9.]+" "$work/floor.out")"
    [ "$kind" = moving ] && rss[$f]=$(field "rss \K[0-9]+" "$work/app.out")
    [ "$kind" = moving ] && first_frame[$f]=$(field "first frame painted \K[0-9.]+" "$work/app.out")
  done
done

echo "Resident memory (target <= 45 MB at 960x768, <= 60 MB at 3840x2160) and the first frame (target <= 300 ms):"
for f in none rms peak analyser chstatus modifier; do
  printf "  %-8s 960x768: %s kB after %s s with noise; first frame %s ms after the load\n" "$f" "${rss[$f]:-?}" "$secs" \
    "${first_frame[$f]:-?}"
done
for f in rms chstatus; do
  start_unit "$work/app" --left noise:-10 --right noise:-10 --max-secs 60
  KIV1_WINDIR="$work/app" DISPLAY=:$big "$bin/bench/kiv1_driver" cpu "$f" 15 >"$work/app.out" 2>&1 || true
  kill $unit 2>/dev/null || true
  wait $unit 2>/dev/null || true
  printf "  %-8s 3840x2160: %s kB after 15 s with noise\n" "$f" "$(field "rss \K[0-9]+" "$work/app.out")"
done

# Record to pixels: kivunit stamps each record's last byte (its timeline), KIV1APP's probe its reads,
# takes, drawings and flushes; bench/record_pixels pairs them.
echo "Record to pixels over $pixel_secs s per function, noise at both inputs (target: median <= 1 ms, p90 <= 2 ms):"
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
  start_unit "$work/app" --timeline "$work/timeline" --max-secs $((pixel_secs + 30)) --left noise:-10 --right noise:-10
  KIV1_WINDIR="$work/app" KIV_PIXEL_PROBE="$work/pixels" DISPLAY=:$d \
    "$bin/bench/kiv1_driver" cpu "$f" "$pixel_secs" >/dev/null 2>&1 || echo "  $f: the run failed"
  kill $unit 2>/dev/null || true
  wait $unit 2>/dev/null || true
  echo "  $f draws ${draws[$f]} (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
  "$bin/bench/record_pixels" "$f" "$work/timeline" "$work/pixels" | sed "s/^/    /"
done
echo "Function starts against the physical floor (target <= 1.03 x the floor):"
"$bin/bench/link_start_bench" 2>&1 | sed "s/^/  /"
