#!/usr/bin/env bash
# Runs fuzz targets with libFuzzer in their own clang build (build/fuzz):
#   scripts/fuzz.sh TARGET SECONDS    one target (level_record, erl, ...)
#   scripts/fuzz.sh all SECONDS       each target in turn; prints executions and findings
# Each run starts from fuzz/corpus/TARGET and keeps what it learns in build/fuzz/corpus/TARGET;
# a finding is written to build/fuzz/findings/TARGET/ (add it to the corpus once it is fixed).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: $0 TARGET|all SECONDS}
secs=${2:-60}
dir="$top/build/fuzz"
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_FUZZ=ON -DKIV_TESTS=OFF \
  -DKIV_BENCH=OFF -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
if [ "$target" = all ]; then
  targets=$(cd "$top/fuzz/corpus" && ls)
else
  targets=$target
fi
cmake --build "$dir" ${KIV_JOBS:+-j "$KIV_JOBS"} --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

status=0
printf '%-18s %12s %10s  %s\n' target executions exec/s findings
for t in $targets; do
  work="$dir/corpus/$t" findings="$dir/findings/$t" log="$dir/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  set +e
  ASAN_OPTIONS=detect_leaks=1 "$dir/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$top/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$findings" -type f | wc -l)
  printf '%-18s %12s %10s  %s\n' "$t" "$runs" "$rate" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -m3 -E 'ERROR|property failed|SUMMARY' "$log" | sed 's/^/    /' || true
  fi
done
exit $status
