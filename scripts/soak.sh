#!/usr/bin/env bash
# The soak run: KIV1APP (in process, driven by bench/kiv1_driver) records with the analyser against
# kivunit at the full record rate for HOURS (default 1), recording after recording, each saved;
# kivunit's clock runs --time-scale 15 times fast, so that a 1:40:00 recording takes 400 s, and
# commands to the unit change levels and switch interface errors every few seconds. A sample a
# minute (resident memory, CPU, descriptors); fails on growth, a crash, a recording not full or
# not saved, or a step without data.
#   scripts/soak.sh [HOURS]        (CI does not run it)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-1}
secs=$(awk "BEGIN { printf \"%d\", $hours * 3600 }")
"$top/scripts/build.sh" bench >/dev/null
bin="$top/build/bench"

work=$(mktemp -d)
pids=()
cleanup() {
  exec 3>&- 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/ports" "$work/recordings"
export KIV1_WINDIR=$work

# The unit, taking commands from a FIFO.
mkfifo "$work/commands"
"$bin/kivunit" --link "$work/unit.tty" --timeline "$work/unit.jsonl" --time-scale 15 \
  --left sine:-20 --right sine:-20 <"$work/commands" >"$work/unit.log" 2>&1 &
pids+=($!)
exec 3>"$work/commands"
for _ in $(seq 50); do [ -e "$work/unit.tty" ] && break; sleep 0.1; done
ln -s "$work/unit.tty" "$work/ports/COM2"

# A script of level changes and interface errors, over and over.
(
  while true; do
    for c in "left sine:-6" "error crc on" "right noise:-30" "error crc off" "over 4" "left sine:-40:100" \
             "over 0" "error parity on" "right sine:-12" "error parity off" "left sine:-20" "right sine:-20"; do
      echo "$c" >&3 || exit 0
      sleep 5
    done
  done
) &
pids+=($!)

# A private screen.
d=80
while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done

echo "soak: $hours h against kivunit on $work/unit.tty, recordings in $work/recordings"
set +e
DISPLAY=:$d "$bin/bench/kiv1_driver" soak "$secs" "$work/recordings"
status=$?
set -e
sent=$(grep -c '"what":"record"' "$work/unit.jsonl" || true)
echo "kivunit sent $sent records; kivunit alive: $(kill -0 "${pids[0]}" 2>/dev/null && echo yes || echo NO)"
kill -0 "${pids[0]}" 2>/dev/null || status=1
exit $status
