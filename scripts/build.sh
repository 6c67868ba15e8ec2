#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh run|test
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-run}
case "$kind" in
  run)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_SANITIZE=OFF -DKIV_TESTS=OFF -DKIV_BENCH=OFF) ;;
  test) flags=(-DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_TESTS=ON -DKIV_BENCH=ON) ;;
  bench) flags=(-DCMAKE_BUILD_TYPE=Release -DKIV_SANITIZE=OFF -DKIV_TESTS=OFF -DKIV_BENCH=ON) ;;
  *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac
dir="$top/build/$kind"
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" ${KIV_JOBS:+-j "$KIV_JOBS"}
