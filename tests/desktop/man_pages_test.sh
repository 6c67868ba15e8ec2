#!/usr/bin/env bash
# Every manual page formats without a warning. Usage: man_pages_test.sh PAGE...
set -uo pipefail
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
[ $status -eq 0 ] && echo "$# manual pages format without a warning"
exit $status
