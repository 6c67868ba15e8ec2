#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh run|test
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-run}
case "$kind" in
  run)  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_SANITIZE=OFF -DKIV_TESTS=OFF -DKIV_BENCH=OFF) ;;
  # ./test's build takes no warning, so that what lands builds in CI as it did here.
  test) flags=(-DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_TESTS=ON -DKIV_BENCH=ON
               -DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  bench) flags=(-DCMAKE_BUILD_TYPE=Release -DKIV_SANITIZE=OFF -DKIV_TESTS=OFF -DKIV_BENCH=ON) ;;
  # Everything built with the other compiler, warnings as errors: its warnings differ from GCC's.
  clang) flags=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=OFF -DKIV_TESTS=ON
                -DKIV_BENCH=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON) ;;
  *) echo "usage: $0 run|test|bench|clang" >&2; exit 2 ;;
esac
# CI takes no warning in any build; the program build of ./run stays lenient elsewhere.
[ -n "${CI:-}" ] && flags+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
dir="$top/build/$kind"
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" ${KIV_JOBS:+-j "$KIV_JOBS"}
