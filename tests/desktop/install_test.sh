#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop makes of it: every file in
# its place, the installed programs answer --version without a display, the desktop entries and
# the metainfo validate without a word, and the desktop's own type lookup (GIO, with the
# installed file types) gives our types for a recording and a channel status file, Erlang source
# for Erlang source, and KIV1APP as the program for both of ours.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/usr
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
need() { # a tool a check needs; scripts/deps.sh installs it
  command -v "$1" >/dev/null && return 0
  echo "SKIP: $1 is not installed (scripts/deps.sh installs it): $2" >&2
  return 1
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; exit 1; }

for f in bin/KIV1APP bin/meterlab bin/kivsetup bin/kivtool bin/kivunit bin/kivmon \
         lib/systemd/system/kivmon@.service lib/sysusers.d/kivmon.conf \
         share/kiv1/monitoring/kivmon_rules.yml share/kiv1/monitoring/prometheus.yml \
         share/kiv1/monitoring/kivmon-example.conf share/man/man1/kivmon.1.gz \
         libexec/kiv1/disk/kivsetup libexec/kiv1/disk/KIV1APP.E__ libexec/kiv1/disk/KIV1.H__ \
         share/kiv1/KIV1.HLP share/kiv1/level16.dsk \
         share/applications/org.kiv1.kiv1app.desktop share/applications/org.kiv1.meterlab.desktop \
         share/mime/packages/org.kiv1.kiv1app.xml share/metainfo/org.kiv1.kiv1app.metainfo.xml \
         share/man/man1/KIV1APP.1.gz share/man/man1/meterlab.1.gz share/man/man1/kivsetup.1.gz \
         share/man/man1/kivtool.1.gz share/man/man1/kivunit.1.gz; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for name in org.kiv1.kiv1app org.kiv1.meterlab application-x-kiv1-recording application-x-kiv1-channel-status; do
  context=apps; [[ $name == application-* ]] && context=mimetypes
  for size in scalable 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    ext=png; [ $size = scalable ] && ext=svg
    [ -s "$prefix/share/icons/hicolor/$size/$context/$name.$ext" ] || fail "no icon $size/$context/$name.$ext"
  done
done
# The disk's files are the installed program and help file.
cmp -s "$prefix/libexec/kiv1/disk/KIV1APP.E__" "$prefix/bin/KIV1APP" || fail "the disk's KIV1APP.E__ is not the program"
cmp -s "$prefix/libexec/kiv1/disk/KIV1.H__" "$source/resources/help/KIV1.HLP" || fail "the disk's KIV1.H__ is not the help file"

# The installed programs, without a display or settings.
for p in KIV1APP meterlab kivsetup kivtool kivunit kivmon; do
  out=$(env -i HOME="$tmp/home" "$prefix/bin/$p" --version 2>&1) || fail "$p --version: $out"
  [[ $out =~ ^$p(\ \(KIV-1\))?\ 1\. ]] || fail "$p --version prints \"$out\""
done
out=$("$prefix/bin/kivtool" check "$source/tests/analyser/data/recording.erl" 2>&1) || fail "installed kivtool check: $out"

if need desktop-file-validate "the desktop entries are not validated"; then
  out=$(desktop-file-validate "$prefix"/share/applications/*.desktop 2>&1)
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
if need appstreamcli "the metainfo is not validated"; then
  out=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.kiv1.kiv1app.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
fi

if need update-mime-database "the file types are not looked up" && need gio "the file types are not looked up"; then
  # What the package system's triggers run after an installation.
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refuses the types"
  programs_known=0
  if need update-desktop-database "the program for our types is not looked up"; then
    update-desktop-database "$prefix/share/applications" || fail "update-desktop-database refuses the entries"
    programs_known=1
  fi
  mkdir -p "$tmp/files" "$tmp/home" "$tmp/config" "$tmp/data"
  cp "$source/tests/analyser/data/recording.erl" "$tmp/files/take.erl"
  cp "$source/tests/analyser/data/recording.erl" "$tmp/files/TAKE2.ERL"
  printf '\\\\\\\\ 2\0' >"$tmp/files/empty.erl" # a recording without texts or steps
  cp "$source/tests/chstatus/data/professional.cst" "$tmp/files/pro.cst"
  printf -- '-module(take).\n-export([f/0]).\nf() -> "a\\\\b".\n' >"$tmp/files/source.erl"
  desktop() { env PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$tmp/data" \
                  XDG_CONFIG_HOME="$tmp/config" HOME="$tmp/home" "$@"; }
  type_of() { desktop gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
  for case in take.erl=application/x-kiv1-recording TAKE2.ERL=application/x-kiv1-recording \
              empty.erl=application/x-kiv1-recording pro.cst=application/x-kiv1-channel-status \
              source.erl=text/x-erlang; do
    file=${case%%=*} want=${case#*=}
    got=$(type_of "$tmp/files/$file")
    [ "$got" = "$want" ] || fail "$file is typed \"$got\", not $want"
  done
  for type in application/x-kiv1-recording application/x-kiv1-channel-status; do
    [ $programs_known = 1 ] || break
    apps=$(desktop gio mime "$type" 2>&1)
    [[ $apps == *org.kiv1.kiv1app.desktop* ]] || fail "no program for $type: $apps"
  done
fi
[ $status -eq 0 ] && echo "installed into a prefix: files in place, entries valid, file types ours"
exit $status
