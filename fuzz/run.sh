#!/usr/bin/env bash
# Runs each fuzz target of BUILD_DIR for SECONDS, on a work corpus under BUILD_DIR seeded from the
# decoder suites and the animated tiles, Marshal and LCF files in fuzz/seeds. Exits non-zero when any
# target finds a crash.
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../tests/data"

declare -A seeds=(
    [fuzz_png]="$data/pngsuite/*.png"
    [fuzz_bmp]="$data/bmpsuite/g/*.bmp $data/bmpsuite/q/*.bmp $data/bmpsuite/b/*.bmp"
    [fuzz_tan]="$here/seeds/tan/*.tan"
    [fuzz_marshal]="$here/seeds/marshal/*"
    [fuzz_lcf]="$here/seeds/lcf/*"
)

status=0
for target in fuzz_png fuzz_bmp fuzz_tan fuzz_marshal fuzz_lcf; do
    exe="$build/fuzz/$target"
    if [ ! -x "$exe" ]; then
        echo "missing $exe" >&2
        status=1
        continue
    fi
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    # shellcheck disable=SC2086
    cp -n ${seeds[$target]} "$corpus"/ 2>/dev/null || true
    echo "== $target for ${seconds}s"
    log="$build/fuzz-artifacts/$target.log"
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
    rc=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ +DONE' "$log" || true
    if [ $rc -ne 0 ]; then
        echo "$target failed (exit $rc); last lines of $log:" >&2
        tail -n 40 "$log" >&2
        status=1
    else
        echo "$target: no crash"
    fi
done
exit $status
