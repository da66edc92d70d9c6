#!/usr/bin/env bash
# Runs every benchmark executable built in the given build folder.
set -euo pipefail
build=${1:-build}
status=0
for exe in $(find "$build/bench" -type f -executable -name 'bench_*' | sort); do
    echo "== $(basename "$exe")"
    "$exe" --benchmark_counters_tabular=true || status=1
done
exit $status
