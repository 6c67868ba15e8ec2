#!/usr/bin/env bash
# Every program answers --help and --version without a display and without touching the user's
# settings or files, and refuses an unknown option with exit code 2.
# Usage: program_options_test.sh NAME=PROGRAM ...
set -uo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/cwd"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for pair in "$@"; do
  name=${pair%%=*} program=${pair#*=}
  run() { (cd "$tmp/cwd" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" "$program" "$@"); }

  out=$(run --version 2>&1); rc=$?
  [ $rc -eq 0 ] || fail "$name --version exits $rc: $out"
  [[ $out =~ ^$name(\ \(KIV-1\))?\ [0-9]+\.[0-9]+ ]] || fail "$name --version prints \"$out\""

  for help in --help -h; do
    out=$(run $help 2>/dev/null); rc=$?
    [ $rc -eq 0 ] || fail "$name $help exits $rc"
    [[ $out == usage:\ $name* ]] || fail "$name $help prints \"${out:0:60}\""
  done

  err=$(run --no-such-option 2>&1 >/dev/null); rc=$?
  [ $rc -eq 2 ] || fail "$name --no-such-option exits $rc"
  [[ $err == *--no-such-option* ]] || fail "$name names no unknown option: \"$err\""

  left=$(find "$tmp/home" "$tmp/cwd" -mindepth 1 | head -5)
  [ -z "$left" ] || fail "$name wrote files: $left"
done

# The measuring program takes one file; "--help" is an option, never a file name.
kiv1app=$(printf '%s\n' "$@" | sed -n 's/^KIV1APP=//p')
if [ -n "$kiv1app" ]; then
  out=$(cd "$tmp/cwd" && env -i HOME="$tmp/home" "$kiv1app" a.erl b.erl 2>&1); rc=$?
  [ $rc -eq 2 ] || fail "KIV1APP with two files exits $rc: $out"
fi
[ $status -eq 0 ] && echo "every program answers --help and --version and refuses unknown options"
exit $status
