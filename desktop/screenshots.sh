#!/usr/bin/env bash
# Makes the metainfo's screenshots with scripts/screenshot.sh: KIV1APP opened on a recording (the
# file viewer) and on a channel status file (the modifier), cut to the window.
# The modifier talks to kivunit (beside PROGRAM) on COM2, as ./run sets it up.
#   desktop/screenshots.sh PROGRAM OUT_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:?usage: $0 PROGRAM OUT_DIR} out=${2:?usage: $0 PROGRAM OUT_DIR}
mkdir -p "$out"
windir=$(mktemp -d)
mkdir -p "$windir/ports"
"$(dirname "$program")/kivunit" --link "$windir/ports/COM2" --cs pro48 --loop --max-secs 60 </dev/null >/dev/null &
unit=$!
trap 'kill $unit 2>/dev/null; rm -rf "$windir"' EXIT
for _ in $(seq 50); do [ -L "$windir/ports/COM2" ] && break; sleep 0.1; done
shot() { # NAME FILE
  KIV1_WINDIR=$windir "$top/scripts/screenshot.sh" "$out/$1.png" -w 3 -k Return -- "$program" "$2" >/dev/null
  # The window's place on the screen without a window manager: the frame at (40, 30), 960 x 768.
  convert "$out/$1.png" -crop 960x768+40+30 +repage "$out/$1.png"
}
shot analyser "$top/tests/analyser/data/recording.erl"
shot channel-status "$top/tests/chstatus/data/professional.cst"
