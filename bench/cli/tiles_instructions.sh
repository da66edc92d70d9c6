#!/usr/bin/env bash
# Counts the instructions tessaroll-cli spends on a record of tiles (B sheets) and of convert (A2
# sheets of the same width), of VX/Ace and of MV/MZ, with callgrind: counts that repeat exactly from
# run to run, where processor times vary with the machine's load. A sheet's cost is what a run of
# three sheets costs beyond a run of one, halved, so that starting the program and the run's own
# set-up drop out; the decode is the part of it spent in the PNG reader.
#
#   bench/cli/tiles_instructions.sh [BUILD]     (BUILD: the build folder, build by default)
set -euo pipefail
build=${1:-build}
cli=$build/src/cli/tessaroll-cli
bench=$build/bench/cli/bench_cli_tiles
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-sheets "$work/sheets"

# The instructions of one run of the program, or of its calls of the function given with --toggle.
count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | sed -n 's/.*Collected : //p'
}

printf '%-20s %8s %12s %12s %14s %14s\n' case records sheet record decode/record beyond/record
declare -A perRecord beyond
for row in "tiles Inside_B 256" "convert Inside_A2_ 1728" "tiles Outside_B 256" "convert Outside_A2_ 1728"; do
    read -r command name records <<<"$row"
    sheets=$work/sheets/$name
    one=$(count "$cli" "$command" --quiet --output-dir "$work/one" "${sheets}0.png")
    three=$(count "$cli" "$command" --quiet --output-dir "$work/three" "${sheets}0.png" "${sheets}1.png" "${sheets}2.png")
    decode=$(count --toggle-collect='tessaroll::detail::readPng*' "$cli" "$command" --quiet --output-dir "$work/decode" \
        "${sheets}0.png")
    rm -rf "$work/one" "$work/three" "$work/decode"
    sheet=$(( (three - one) / 2 ))
    perRecord[$command]=$((sheet / records))
    beyond[$command]=$(( (sheet - decode) / records ))
    printf '%-20s %8d %12d %12d %14d %14d\n' "$command ${name%_}" "$records" "$sheet" "${perRecord[$command]}" \
        $((decode / records)) "${beyond[$command]}"
    if [ "$command" = convert ]; then
        printf '%-20s %8s %12s %12s %14s %14s\n' "  tiles/convert" "" "" \
            "$(awk "BEGIN { printf \"%.2f\", ${perRecord[tiles]} / ${perRecord[convert]} }")" "" \
            "$(awk "BEGIN { printf \"%.2f\", ${beyond[tiles]} / ${beyond[convert]} }")"
    fi
done
