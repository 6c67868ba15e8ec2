#!/usr/bin/env bash
# Fails when a folder of the system includes a header of a folder above it (or of one it may not
# use at all). Usage: scripts/check_layers.sh [ROOT]; ROOT defaults to the repository.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# Each folder and the folders whose headers it may include, lowest layer first. The functions
# (meters, chstatus, analyser) stand side by side on the layers below them and never include each
# other; the document layer (files and paper) lies between the link and the functions.
below_functions="platform resources base link document"
declare -A allowed=(
  [platform]="platform"
  [resources]="platform resources"
  [base]="platform resources base"
  [link]="platform resources base link"
  [document]="$below_functions"
  [meters]="$below_functions meters"
  [chstatus]="$below_functions chstatus"
  [analyser]="$below_functions analyser"
  [shell]="$below_functions meters chstatus analyser shell"
  [meterlab]="platform resources base link meters meterlab"
  [installer]="platform resources installer"
  # kivtool reads and writes the files of two functions; it has no window, so no shell.
  [tools]="$below_functions chstatus analyser kivmon tools"
  # kivmon records with the analyser's record parser and files, without a window.
  [kivmon]="$below_functions meters analyser kivmon"
  [unit]="platform link meterlab unit" # pure headers: telnet framing, program layouts
  [desktop]="platform resources desktop" # the icons are drawn from the program's icon
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *) echo "${file#"$root"/}:$line: $folder/ may not include $target/: $text" >&2; status=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$root/$folder" \
             --include='*.cpp' --include='*.h' || true)
done
# Within the platform: the POSIX services (the serial driver among them) are a leaf that the
# window managers build on; they reach the window manager only through hooks set at start.
if [ -d "$root/platform/posix" ]; then
  while IFS=: read -r file line text; do
    echo "${file#"$root"/}:$line: platform/posix/ may not include the window manager: $text" >&2
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/(user\.h|gdi\.h|qt/|headless/)' \
             "$root/platform/posix" --include='*.cpp' --include='*.h' || true)
fi

[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
