#!/usr/bin/env bash
# kivmon as a program against kivunit at 40 times the unit's clock: rolling recordings that
# kivtool checks, the events, the metrics, and the faults it survives. Usage:
#   kivmon_run.sh CASE   (files, kill9, hangup, reset, disk, newfile, network)
# with KIVMON, KIVUNIT, KIVTOOL (and PROMTOOL for the metrics) naming the programs.
set -euo pipefail
case_name=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kivmon_run.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if mountpoint -q "$work/disk" 2>/dev/null; then umount "$work/disk" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- events" >&2; cat "$work/events.jsonl" >&2 2>/dev/null || true; exit 1; }

# Waits (at most $2 seconds, a guard against a hang) until command $1 succeeds.
wait_for() {
  local what=$1 limit=${2:-120} start=$SECONDS
  until eval "$what"; do
    (( SECONDS - start < limit )) || fail "gave up waiting for: $what"
    sleep 0.1
  done
}
count() {
  local n
  n=$(grep -c "$1" "$work/events.jsonl" 2>/dev/null) || true
  echo "${n:-0}"
}

# kivunit on a pty with its commands from a pipe (fd 3), the given options after them.
start_unit() {
  mkfifo "$work/unit.cmd"
  "$KIVUNIT" --link "$work/unit.tty" --timeline "$work/unit.jsonl" --time-scale 40 "$@" \
    <"$work/unit.cmd" >"$work/unit.out" 2>&1 &
  pids+=($!)
  exec 3>"$work/unit.cmd"
  wait_for "[ -e '$work/unit.tty' ]" 30
}
unit() { echo "$*" >&3; }

# kivmon into $out with the given options after the common ones.
out=$work/rec
start_monitor() {
  "$KIVMON" --port "$work/unit.tty" --out "$out" --name studio --file-length 100 --write-every 1 \
    --events "$work/events.jsonl" "$@" 2>"$work/kivmon.err" &
  monitor=$!
  pids+=($monitor)
}
stop_monitor() {
  local t0
  t0=$(date +%s.%N)
  kill -TERM "$monitor"
  local status=0
  wait "$monitor" || status=$?
  echo "kivmon exited $status, $(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }') s after SIGTERM"
  [ "$status" -eq 0 ] || fail "kivmon exited $status"
}

# Every recording is well formed; prints the entries of each, in the order of their names.
check_files() {
  local f n
  for f in $(ls "$out"/studio-*.erl | sort); do
    n=$("$KIVTOOL" check "$f") || fail "kivtool check $f: $n"
    n=${n##*well formed, }
    echo "${n%% entries*}"
  done
}
# The recordings hold every step once: all but the last are full, and the entries add up to the
# steps the monitor counted.
check_every_step() {
  local entries total=0 i=0 files
  mapfile -t entries < <(check_files)
  files=${#entries[@]}
  (( files >= 2 )) || fail "only $files recordings"
  for e in "${entries[@]}"; do
    i=$((i + 1))
    (( i == files || e == 100 )) || fail "recording $i holds $e steps, not 100"
    total=$((total + e))
  done
  local steps
  steps=$(grep '"event":"stop"' "$work/events.jsonl" | sed -E 's/.*"steps":([0-9]+).*/\1/')
  [ "$total" -eq "$steps" ] || fail "the recordings hold $total steps, the monitor counted $steps"
  echo "$files recordings, $total steps"
}
# A step without data in any recording.
steps_without_data() { for f in "$out"/studio-*.erl; do "$KIVTOOL" csv "$f"; done | grep -c '^[0-9:]*,,,' || true; }

case $case_name in
files)
  printf '0.5 error crc on\n3 error crc off\n' >"$work/errors.script"
  start_unit --script "$work/errors.script"
  port=$((20000 + RANDOM % 20000))
  start_monitor --metrics "127.0.0.1:$port"
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 3 ]'
  grep -q '"event":"error_start","name":"studio","error":"crc"' "$work/events.jsonl" || fail "no crc error_start"
  curl -sf "http://127.0.0.1:$port/metrics" >"$work/metrics.txt" || fail "no /metrics"
  if [ -n "${PROMTOOL:-}" ]; then
    "$PROMTOOL" check metrics <"$work/metrics.txt" || fail "promtool check metrics refused /metrics"
  fi
  crc=$(sed -nE 's/^kivmon_interface_error_seconds_total\{[^}]*error="crc"[^}]*\} ([0-9.e+]+)$/\1/p' "$work/metrics.txt")
  echo "crc seconds: $crc"
  awk -v v="$crc" 'BEGIN { exit !(v > 0) }' || fail "CRC seconds $crc"
  grep -q '^kivmon_link_up{name="studio"} 1$' "$work/metrics.txt" || fail "link not up in the metrics"
  stop_monitor
  check_every_step
  grep -q '"event":"stop"' "$work/events.jsonl" || fail "no stop event"
  # kivtool on the recordings: the same events (times from the file's name), the clock time in
  # the CSV, the pictures.
  first=$(ls "$out"/studio-*.erl | sort | head -1)
  "$KIVTOOL" events "$first" >"$work/file_events.jsonl" || fail "kivtool events failed"
  stamp=$(basename "$first" .erl); stamp=${stamp#studio-}
  start_iso="${stamp:0:4}-${stamp:4:2}-${stamp:6:2}T${stamp:9:2}:${stamp:11:2}:${stamp:13:2}Z"
  grep -q '^{"time":"[0-9T:-]*Z","event":"error_start","name":"studio","error":"crc","step":[0-9]*}$' \
    "$work/file_events.jsonl" || fail "kivtool events: no crc error_start in $first"
  "$KIVTOOL" csv "$first" | sed -n 2p | grep -q ",$start_iso\$" || fail "kivtool csv: step 0 is not at $start_iso"
  "$KIVTOOL" plot "$first" -o "$work/plot.png" && "$KIVTOOL" plot "$first" -o "$work/plot.svg" || fail "kivtool plot failed"
  head -c 8 "$work/plot.png" | od -An -c | grep -q 'P   N   G' || fail "plot.png is no PNG"
  grep -q '<svg' "$work/plot.svg" || fail "plot.svg is no SVG"
  "$KIVTOOL" plot "$first" -o "$work/plot.gif" 2>/dev/null && fail "kivtool plot wrote a .gif"
  ;;
kill9)
  start_unit
  start_monitor
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 2 ]'
  sleep 1.5 # past a write of the current file
  kill -9 "$monitor"
  wait "$monitor" 2>/dev/null || true
  before=$(ls "$out"/studio-*.erl | wc -l)
  # As a write cut short would leave it: the next start removes it.
  echo partial >"$out/.studio-20270101T000000Z.erl.AbC123"
  check_files >/dev/null
  sums=$(md5sum "$out"/studio-*.erl)
  # A fresh start records on into new files and leaves the old ones as they were.
  start_monitor
  wait_for '[ "$(ls "$out"/studio-*.erl | wc -l)" -ge $((before + 2)) ]'
  stop_monitor
  check_files >/dev/null
  echo "$sums" | md5sum -c --quiet || fail "a recording of the killed run changed"
  [ ! -e "$out/.studio-20270101T000000Z.erl.AbC123" ] || fail "the temporary file of a cut write is still there"
  ;;
hangup)
  start_unit
  start_monitor
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 1 ]'
  unit hangup 3
  wait_for '[ "$(count "\"event\":\"link_lost\",\"name\":\"studio\",\"reason\":\"hangup\"")" -ge 1 ]'
  wait_for '[ "$(count "\"event\":\"link_back\"")" -ge 1 ]'
  files=$(count '"event":"file"')
  wait_for '[ "$(count "\"event\":\"file\"")" -ge $((files + 2)) ]'
  stop_monitor
  check_every_step
  echo "steps without data: $(steps_without_data)"
  ;;
reset)
  start_unit
  start_monitor
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 1 ]'
  unit reset-self
  wait_for '[ "$(count "\"event\":\"link_lost\",\"name\":\"studio\",\"reason\":\"no records\"")" -ge 1 ]'
  wait_for '[ "$(count "\"event\":\"link_back\"")" -ge 1 ]'
  files=$(count '"event":"file"')
  wait_for '[ "$(count "\"event\":\"file\"")" -ge $((files + 2)) ]'
  stop_monitor
  check_every_step
  ;;
network)
  # The unit behind a network serial port (RFC 2217), named HOST:PORT.
  port=$((20000 + RANDOM % 20000))
  mkfifo "$work/unit.cmd"
  "$KIVUNIT" --listen "tcp:127.0.0.1:$port" --timeline "$work/unit.jsonl" --time-scale 40 \
    <"$work/unit.cmd" >"$work/unit.out" 2>&1 &
  pids+=($!)
  exec 3>"$work/unit.cmd"
  wait_for "grep -q '\"ev\":\"start\"' '$work/unit.jsonl' 2>/dev/null" 30
  "$KIVMON" --port "127.0.0.1:$port" --out "$out" --name studio --file-length 100 --write-every 1 \
    --events "$work/events.jsonl" 2>"$work/kivmon.err" &
  monitor=$!
  pids+=($monitor)
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 2 ]'
  stop_monitor
  check_every_step
  ;;
newfile)
  start_unit
  start_monitor --file-length 6000
  wait_for '[ -n "$(ls "$out" 2>/dev/null)" ]'
  kill -HUP "$monitor"
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 1 ]'
  kill -HUP "$monitor"
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 2 ]'
  stop_monitor
  n=$(check_files | wc -l)
  [ "$n" -eq 3 ] || fail "$n recordings after two hang-up signals"
  total=$(check_files | awk '{ s += $1 } END { print s }')
  steps=$(grep '"event":"stop"' "$work/events.jsonl" | sed -E 's/.*"steps":([0-9]+).*/\1/')
  [ "$total" -eq "$steps" ] || fail "the recordings hold $total steps, the monitor counted $steps"
  ;;
disk)
  mkdir "$work/disk"
  out=$work/disk/rec
  if mount -t tmpfs -o size=256k tmpfs "$work/disk" 2>/dev/null; then
    how="a tmpfs of 256 KiB"
  else
    how="a file size limit (the tmpfs cannot be mounted here)"
  fi
  start_unit
  start_monitor
  wait_for '[ "$(count "\"event\":\"file\"")" -ge 2 ]'
  sums=$(md5sum "$out"/studio-*.erl | head -n "$(count '"event":"file"')")
  if [ "$how" = "a tmpfs of 256 KiB" ]; then
    dd if=/dev/zero of="$work/disk/filler" bs=4k 2>/dev/null || true
  else
    prlimit --pid "$monitor" --fsize=1
  fi
  echo "full disk: $how"
  wait_for '[ "$(count "\"event\":\"write_error\"")" -ge 1 ]'
  # Measuring goes on: the unit's records still count (files finish and wait).
  sleep 3
  kill -0 "$monitor" || fail "kivmon ended on a full disk"
  if [ "$how" = "a tmpfs of 256 KiB" ]; then rm -f "$work/disk/filler"; else prlimit --pid "$monitor" --fsize=unlimited; fi
  wait_for '[ "$(count "\"event\":\"write_resumed\"")" -ge 1 ]'
  stop_monitor
  echo "$sums" | md5sum -c --quiet || fail "a recording changed while the disk was full"
  check_every_step
  ;;
*) echo "unknown case $case_name" >&2; exit 2 ;;
esac
echo "kivmon $case_name: passed"
