#!/usr/bin/env bash
# Every manual page formats without a warning, and kivtool's page describes every verb that
# kivtool --help lists. Usage: man_pages_test.sh KIVTOOL PAGE...
set -uo pipefail
kivtool=$1
shift
if ! command -v groff >/dev/null; then
  echo "SKIP: groff is not installed (scripts/deps.sh installs it): the manual pages are not checked" >&2
  exit 0
fi
status=0
for page in "$@"; do
  out=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
  [ -z "$out" ] || { echo "FAIL: $page: $out" >&2; status=1; }
  grep -q '^\.SH NAME' "$page" || { echo "FAIL: $page has no NAME section" >&2; status=1; }
done
page=$(printf '%s\n' "$@" | grep '/kivtool\.1$')
for verb in $("$kivtool" --help | sed -n 's/^  kivtool \([a-z-]*\).*/\1/p'); do
  grep -qE "^\.BI? \"?${verb//-/\\\\-}[ \"]" "$page" || { echo "FAIL: $page does not describe the verb $verb" >&2; status=1; }
done
[ $status -eq 0 ] && echo "$# manual pages format without a warning; every verb of kivtool has its entry"
exit $status
